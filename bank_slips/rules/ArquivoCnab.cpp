#include "bank_slips/rules/ArquivoCnab.h"

#include <cstring>

#include "platform/system/SafeFile.h"

namespace cnab {

namespace {

// A return file of 100 000 CNAB400 titles is some 40 MB; far larger is no bank's file.
constexpr qint64 kLimiteArquivo = 512LL * 1024 * 1024;

bool branco(QStringView s) {
  for (QChar c : s)
    if (c != u' ') return false;
  return true;
}

bool soZeros(QStringView s) {
  for (QChar c : s)
    if (c != u'0') return false;
  return true;
}

QString posicoes(int de, int ate) {
  return de == ate ? QStringLiteral("posição %1").arg(de)
                   : QStringLiteral("posições %1 a %2").arg(de).arg(ate);
}

}  // namespace

QStringList registrosDe(const QByteArray& bytes) {
  QStringList out;
  out.reserve(bytes.size() / 240 + 1);
  const char* p = bytes.constData();
  const qsizetype n = bytes.size();
  qsizetype inicio = 0;
  while (inicio < n) {
    const void* lf = std::memchr(p + inicio, '\n', size_t(n - inicio));
    qsizetype fim = lf ? static_cast<const char*>(lf) - p : n;
    qsizetype corte = fim;
    if (corte > inicio && p[corte - 1] == '\r') --corte;
    out.append(QString::fromLatin1(p + inicio, corte - inicio));
    inicio = fim + 1;
  }
  return out;
}

QByteArray bytesDe(const QStringList& registros) {
  qsizetype total = 0;
  for (const QString& r : registros) total += r.size() + 2;
  QByteArray out;
  out.reserve(total);
  int linha = 0;
  for (const QString& r : registros) {
    ++linha;
    for (QChar c : r)
      if (c.unicode() > 0xFF || c == u'\r' || c == u'\n')
        throw ErroArquivoCnab(
            QStringLiteral("Linha %1 do arquivo: o caractere \"%2\" não pode ser gravado no arquivo do banco")
                .arg(linha)
                .arg(c));
    out.append(r.toLatin1());
    out.append("\r\n", 2);
  }
  return out;
}

QStringList lerRegistros(const QString& caminho) {
  try {
    return registrosDe(sys::readFile(caminho, kLimiteArquivo));
  } catch (const sys::FileError& e) {
    throw ErroArquivoCnab(e.text());
  }
}

void gravarRegistros(const QString& caminho, const QStringList& registros) {
  const QByteArray bytes = bytesDe(registros);
  try {
    sys::writeFile(caminho, bytes);
  } catch (const sys::FileError& e) {
    throw ErroArquivoCnab(e.text());
  }
}

QString Registro::campo(int de, int ate) const {
  if (de < 1 || ate > texto_.size() || ate < de)
    falha(QStringLiteral("registro curto demais para as %1 (%2 caracteres)")
              .arg(posicoes(de, ate))
              .arg(texto_.size()));
  return texto_.mid(de - 1, ate - de + 1);
}

QChar Registro::caractere(int posicao) const {
  if (posicao < 1 || posicao > texto_.size())
    falha(QStringLiteral("registro curto demais para a posição %1 (%2 caracteres)")
              .arg(posicao)
              .arg(texto_.size()));
  return texto_.at(posicao - 1);
}

qint64 Registro::inteiroOu(int de, int ate, qint64 seBranco) const {
  if (de < 1 || ate > texto_.size() || ate < de) campo(de, ate);
  QStringView s = QStringView(texto_).mid(de - 1, ate - de + 1);
  while (!s.isEmpty() && s.front() == u' ') s = s.mid(1);
  while (!s.isEmpty() && s.back() == u' ') s.chop(1);
  if (s.isEmpty()) {
    if (seBranco >= 0) return seBranco;
    falha(QStringLiteral("campo numérico em branco nas %1").arg(posicoes(de, ate)));
  }
  qint64 v = 0;
  for (QChar c : s) {
    if (c < u'0' || c > u'9')
      falha(QStringLiteral("valor não numérico \"%1\" nas %2")
                .arg(campo(de, ate), posicoes(de, ate)));
    v = v * 10 + (c.unicode() - u'0');
  }
  return v;
}

qint64 Registro::inteiro(int de, int ate) const { return inteiroOu(de, ate, -1); }

qint64 Registro::centavos(int de, int ate) const { return inteiroOu(de, ate, 0); }

QDate Registro::data6(int de) const {
  const QString s = campo(de, de + 5);
  if (branco(s) || soZeros(s)) return {};
  const int dia = int(inteiro(de, de + 1));
  const int mes = int(inteiro(de + 2, de + 3));
  const int ano = int(inteiro(de + 4, de + 5));
  const QDate d(ano < 70 ? 2000 + ano : 1900 + ano, mes, dia);
  if (!d.isValid()) falha(QStringLiteral("data inválida \"%1\" nas %2").arg(s, posicoes(de, de + 5)));
  return d;
}

QDate Registro::data8(int de) const {
  const QString s = campo(de, de + 7);
  if (branco(s) || soZeros(s)) return {};
  const QDate d(int(inteiro(de + 4, de + 7)), int(inteiro(de + 2, de + 3)), int(inteiro(de, de + 1)));
  if (!d.isValid()) falha(QStringLiteral("data inválida \"%1\" nas %2").arg(s, posicoes(de, de + 7)));
  return d;
}

void Registro::falha(const QString& texto) const {
  throw ErroArquivoCnab(QStringLiteral("Linha %1 do arquivo: %2").arg(linha_).arg(texto));
}

void Linha::poe(int de, int ate, const QString& campo) {
  if (de != texto_.size() + 1 || campo.size() != ate - de + 1)
    throw std::logic_error(QStringLiteral("Campo fora de lugar: posições %1 a %2, \"%3\" depois de %4 caracteres")
                               .arg(de)
                               .arg(ate)
                               .arg(campo)
                               .arg(texto_.size())
                               .toStdString());
  texto_ += campo;
}

void Linha::naoCabe(const QString& nome, const QString& valor, int largura) const {
  throw ErroArquivoCnab(QStringLiteral("%1 não pode ir para o arquivo: %2 \"%3\" tem mais de %4 %5.")
                            .arg(dono_, nome, valor)
                            .arg(largura)
                            .arg(largura == 1 ? QStringLiteral("caractere") : QStringLiteral("caracteres")));
}

Linha& Linha::fixo(int de, int ate, const QString& texto) {
  poe(de, ate, texto);
  return *this;
}

Linha& Linha::brancos(int de, int ate) {
  poe(de, ate, QString(ate - de + 1, u' '));
  return *this;
}

Linha& Linha::zeros(int de, int ate) {
  poe(de, ate, QString(ate - de + 1, u'0'));
  return *this;
}

Linha& Linha::numero(int de, int ate, const QString& valor, const QString& nome) {
  const int largura = ate - de + 1;
  const QString v = cobranca::Formatar(valor, int(valor.size()) + 1, true, u' ').trimmed();
  qsizetype i = 0;
  while (i < v.size() && v[i] == u'0') ++i;
  if (v.size() - i > largura) naoCabe(nome, valor.trimmed(), largura);
  poe(de, ate, cobranca::Formatar(valor, largura, false, u'0'));
  return *this;
}

Linha& Linha::codigo(int de, int ate, const QString& valor, const QString& nome, QChar fill) {
  const int largura = ate - de + 1;
  const QString v = cobranca::Formatar(valor, int(valor.size()) + 1, true, u' ').trimmed();
  if (v.size() > largura) naoCabe(nome, valor.trimmed(), largura);
  poe(de, ate, cobranca::Formatar(valor, largura, true, fill));
  return *this;
}

Linha& Linha::texto(int de, int ate, const QString& valor) {
  poe(de, ate, cobranca::Formatar(valor, ate - de + 1, true, u' '));
  return *this;
}

Linha& Linha::textoDireita(int de, int ate, const QString& valor) {
  poe(de, ate, cobranca::Formatar(valor, ate - de + 1, false, u' '));
  return *this;
}

Linha& Linha::valor(int de, int ate, money::Money v, const QString& nome) {
  const int largura = ate - de + 1;
  const qint64 c = v.cents();
  if (c < 0)
    throw ErroArquivoCnab(QStringLiteral("%1 não pode ir para o arquivo: %2 (%3) é negativo.")
                              .arg(dono_, nome, v.formatted()));
  const QString s = QString::number(c);
  if (s.size() > largura) naoCabe(nome, v.formatted(), largura);
  poe(de, ate, s.rightJustified(largura, u'0'));
  return *this;
}

Linha& Linha::data6(int de, const QDate& d) {
  poe(de, de + 5, d.isValid() ? d.toString(QStringLiteral("ddMMyy")) : QStringLiteral("000000"));
  return *this;
}

Linha& Linha::data8(int de, const QDate& d) {
  poe(de, de + 7, d.isValid() && d.year() >= 1000 && d.year() <= 9999
                      ? d.toString(QStringLiteral("ddMMyyyy"))
                      : QStringLiteral("00000000"));
  return *this;
}

QString Linha::fim() const {
  if (texto_.size() != tamanho_)
    throw std::logic_error(QStringLiteral("Registro de %1 caracteres em vez de %2")
                               .arg(texto_.size())
                               .arg(tamanho_)
                               .toStdString());
  return texto_;
}

QString trecho(const QString& texto) {
  QString s = texto.left(40);
  for (QChar& c : s)
    if (c.unicode() < 32) c = u' ';
  return s;
}

}  // namespace cnab
