/*
 * Builds the TX2 lines of one NF-e in memory, from rows already read. gerarTX2NFe drives the work:
 * it checks the access key, then appends the blocks in a fixed order to one QStringList. Field
 * lines made from rows go through adicionarCamposTX2 and valorTx2, which keep a value on a single
 * line. adicionarPagamentosNFe runs after the header is written, because it reads the
 * indIntermed_B25c line back from the text and may remove it. A refusal is thrown as ErroTx2, and
 * no partial text reaches the caller.
 */
#include "edocs/rules/Tx2NFe.h"

#include <QCryptographicHash>
#include <algorithm>

namespace edocs::documents {

namespace {

bool quebraDeLinha(QChar c) {
  const char16_t u = c.unicode();
  return u == u'\n' || u == u'\r' || u == u'\v' || u == u'\f' || u == 0x85 || u == 0x2028 ||
         u == 0x2029;
}

// Wraps one row in the opening and closing lines of a named part. Both lines are written even when
// the row yields no field.
void parte(QStringList& texto, const QString& grupo, const LinhaTx2& linha,
           const QString& delimitador) {
  texto << QStringLiteral("INCLUIRPARTE=") + grupo;
  adicionarCamposTX2(texto, linha, delimitador);
  texto << QStringLiteral("SALVARPARTE=") + grupo;
}

// The first column with the name decides; a null column and a missing one both come back as
// nullopt.
std::optional<QString> valorDe(const LinhaTx2& linha, const QString& nome) {
  for (const CampoTx2& c : linha) {
    if (c.nome.compare(nome, Qt::CaseInsensitive) == 0) return c.valor;
  }
  return std::nullopt;
}

// The index of the field line `nome` (any letter case) in the text, -1 when absent.
int linhaDoCampo(const QStringList& texto, const QString& nome) {
  // The "=" belongs to the prefix, so a field whose name merely begins with `nome` does not match.
  const QString prefixo = nome + QLatin1Char('=');
  for (int i = 0; i < texto.size(); ++i) {
    if (texto[i].startsWith(prefixo, Qt::CaseInsensitive)) return i;
  }
  return -1;
}

// True for codes 16 to 19 in TPAG_YA02. A missing, null or non-numeric code counts as not new, so
// it never causes a refusal.
bool meioDePagamentoNovo(const LinhaTx2& linha) {
  const std::optional<QString> tipo = valorDe(linha, QStringLiteral("TPAG_YA02"));
  if (!tipo) return false;
  bool ok = false;
  const int codigo = tipo->trimmed().toInt(&ok);
  return ok && codigo >= 16 && codigo <= 19;
}

// Delphi's DateTimeToStr in pt-BR: the time only when it is not midnight.
QString dataHoraTexto(const QDateTime& d) {
  return d.time() == QTime(0, 0) ? d.toString(QStringLiteral("dd/MM/yyyy"))
                                 : d.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
}

// Throws only when an in-force date is known and the local clock is still before it; the exact
// moment of the date is already accepted.
void recusarMeiosNovos(const PagamentosTx2& p) {
  if (p.vigencia && p.agora < *p.vigencia) {
    throw ErroTx2(
        (QStringLiteral("Atenção! Os Códigos de Meio de Pagamento (16, 17, 18 e 19) só estarão "
                        "válidos a partir do dia ") +
         dataHoraTexto(*p.vigencia) + QStringLiteral(" para o ambiente de ") + p.ambiente +
         QStringLiteral("."))
            .toStdString());
  }
}

}  // namespace

QString valorTx2(const QString& texto, const QString& delimitador) {
  // most values are one plain line: only trimmed
  const bool simples = std::none_of(texto.begin(), texto.end(), [](QChar c) {
    // These ranges must cover every character quebraDeLinha knows (0x85 lies within 0x7f to 0x9f),
    // or a line break would slip through the short path.
    const char16_t u = c.unicode();
    return u < 0x20 || (u >= 0x7f && u <= 0x9f) || u == 0x2028 || u == 0x2029;
  });
  if (simples) {
    QString valor = texto.trimmed();
    if (!delimitador.isEmpty() && valor.contains(delimitador)) {
      valor.replace(delimitador, QStringLiteral(" "));
    }
    return valor;
  }
  // Example: "A", CRLF, "B", tab, "C" gives the pieces "A" and "B C", joined as "A B C". An empty
  // line between two others adds an empty piece, and so a second blank.
  QStringList partes;
  QString atual;
  atual.reserve(texto.size());
  for (int i = 0; i < texto.size(); ++i) {
    const QChar c = texto[i];
    if (quebraDeLinha(c)) {
      // CRLF is one break; the pieces of a text are its lines
      if (c == u'\r' && i + 1 < texto.size() && texto[i + 1] == u'\n') ++i;
      partes << atual.trimmed();
      atual.clear();
    } else if (c.category() == QChar::Other_Control) {
      atual += QLatin1Char(' ');
    } else {
      atual += c;
    }
  }
  partes << atual.trimmed();
  QString valor = partes.join(QLatin1Char(' ')).trimmed();
  if (!delimitador.isEmpty() && valor.contains(delimitador)) {
    valor.replace(delimitador, QStringLiteral(" "));
  }
  return valor;
}

// The loop stops before the last column, so each row passed here must end with a column that is
// not meant for the text, or its last real field is lost. An empty row or a row of one column
// writes nothing.
void adicionarCamposTX2(QStringList& texto, const LinhaTx2& linha, const QString& delimitador) {
  for (int i = 0; i + 1 < linha.size(); ++i) {
    const CampoTx2& c = linha[i];
    if (c.valor) texto << c.nome + QLatin1Char('=') + valorTx2(*c.valor, delimitador);
  }
}

// Skips three characters and takes up to 44, without checking what the prefix says. An ID_A03 of
// three characters or fewer gives an empty key, which gerarTX2NFe refuses.
QString chaveAcessoTx2(const LinhaTx2& cabecalho) {
  const std::optional<QString> id = valorDe(cabecalho, QStringLiteral("ID_A03"));
  return id ? id->mid(3, 44).trimmed() : QString();
}

// Base64 is applied to the 20 raw bytes of the digest, not to their hexadecimal text; that is what
// makes 28 characters. The CSRT must come before the key, since the order changes the hash.
QString hashCSRT(const QString& csrt, const QString& chaveAcesso) {
  return QString::fromLatin1(
      QCryptographicHash::hash((csrt + chaveAcesso).toUtf8(), QCryptographicHash::Sha1).toBase64());
}

void adicionarPagamentosNFe(QStringList& texto, const PagamentosTx2& p,
                            const QString& delimitador) {
  const QString indIntermed = QStringLiteral("indIntermed_B25c");
  bool enviouB25c = false;
  const int linha = linhaDoCampo(texto, indIntermed);
  // Reads the value after the "="; only "1" opens the way to the YB part.
  if (linha >= 0) enviouB25c = texto[linha].mid(indIntermed.size() + 1).trimmed() == u"1";

  if (!p.cartao.isEmpty()) {
    // All card rows are checked before the first one is written. This branch returns without using
    // the payment forms and leaves the indIntermed_B25c line as it is.
    for (const LinhaTx2& l : p.cartao) {
      if (meioDePagamentoNovo(l)) recusarMeiosNovos(p);
    }
    for (const LinhaTx2& l : p.cartao) parte(texto, QStringLiteral("YA"), l, delimitador);
    if (enviouB25c && p.tipoDocumento == 1 && p.vigencia && p.agora >= *p.vigencia &&
        p.intermediador) {
      parte(texto, QStringLiteral("YB"), *p.intermediador, delimitador);
    }
    return;
  }

  const QDateTime inicio(QDate(2021, 1, 1), QTime(0, 0));
  // Without card payment the server's clock decides. The header line goes when the date is absent,
  // not later than 01/01/2021 00:00, or still ahead; clearing the flag with it keeps a YB part
  // from following a removed field. `linha` is still valid here because nothing has been added or
  // removed since the search.
  if (!p.vigencia || *p.vigencia <= inicio || p.servidor < *p.vigencia) {
    if (linha >= 0) texto.removeAt(linha);
    enviouB25c = false;
  }
  // The emptiness test must come first, as first() needs a list with an element.
  if (!p.formas.isEmpty() && meioDePagamentoNovo(p.formas.first())) recusarMeiosNovos(p);
  for (const LinhaTx2& l : p.formas) parte(texto, QStringLiteral("YA"), l, delimitador);
  if (enviouB25c && p.tipoDocumento == 1 && p.intermediador) {
    parte(texto, QStringLiteral("YB"), *p.intermediador, delimitador);
  }
}

QStringList linhasEmailNFe(const QStringList& destinatario, const QStringList& transportadora,
                           const QString& numero) {
  const QString d = destinatario.join(u',');
  const QString t = transportadora.join(u',');
  QStringList l;
  if (!d.trimmed().isEmpty()) {
    l << QStringLiteral("EmailDestinatario=") + d;
    if (!t.trimmed().isEmpty()) l << QStringLiteral("EmailCCo=") + t;
  } else if (!t.trimmed().isEmpty()) {
    l << QStringLiteral("EmailDestinatario=") + t;
  } else {
    return l;
  }
  l << QStringLiteral("Assunto=NOTA FISCAL ELETRÔNICA : ") + numero
    << QStringLiteral("Texto=Segue em anexo o XML e o PDF da Nota Fiscal Eletrônica ")
    << QStringLiteral("AnexaPDF=1");
  return l;
}

QStringList gerarTX2NFe(const NFeTx2& nfe) {
  const QString& d = nfe.delimitador;
  // Checked before any line is built, so a header without a key costs no work.
  if (chaveAcessoTx2(nfe.cabecalho).isEmpty()) {
    throw ErroTx2("Atenção! A Chave de acesso não foi gerada corretamente!");
  }
  QStringList texto;
  texto.reserve(64 + nfe.itens.size() * 64);
  texto << QStringLiteral("INCLUIR");
  adicionarCamposTX2(texto, nfe.cabecalho, d);
  for (const LinhaTx2& r : nfe.referenciadas) parte(texto, QStringLiteral("Nref"), r, d);
  // Instalments are written only inside this test; without an invoice row, duplicatas is ignored.
  if (nfe.fatura) {
    texto << QStringLiteral("INCLUIRCOBRANCA");
    adicionarCamposTX2(texto, *nfe.fatura, d);
    texto << QStringLiteral("SALVARCOBRANCA");
    for (const LinhaTx2& dup : nfe.duplicatas) {
      texto << QStringLiteral("INCLUIRCOBRANCA");
      adicionarCamposTX2(texto, dup, d);
      texto << QStringLiteral("SALVARCOBRANCA");
    }
  }
  if (nfe.exportacao) adicionarCamposTX2(texto, *nfe.exportacao, d);
  if (nfe.observacao) adicionarCamposTX2(texto, *nfe.observacao, d);
  for (const LinhaTx2& a : nfe.autorizadosXml) parte(texto, QStringLiteral("AUTXML"), a, d);

  for (const ItemTx2& item : nfe.itens) {
    texto << QStringLiteral("INCLUIRITEM");
    adicionarCamposTX2(texto, item.campos, d);
    if (item.di) {
      texto << QStringLiteral("INCLUIRPARTE=DI");
      adicionarCamposTX2(texto, item.di->campos, d);
      for (const LinhaTx2& a : item.di->adicoes) parte(texto, QStringLiteral("ADI"), a, d);
      texto << QStringLiteral("SALVARPARTE=DI");
    }
    if (item.exportacao) adicionarCamposTX2(texto, *item.exportacao, d);
    const QString drawback =
        item.drawback ? QStringLiteral("nDraw_I51=") + valorTx2(*item.drawback, d) : QString();
    // The drawback line is repeated in every detExport. With two ExportInd rows and drawback
    // "123", the item gets two detExport parts, each holding nDraw_I51=123 and one ExportInd.
    for (const LinhaTx2& e : item.exportacaoIndireta) {
      texto << QStringLiteral("INCLUIRPARTE=detExport");
      if (item.drawback) texto << drawback;
      parte(texto, QStringLiteral("ExportInd"), e, d);
      texto << QStringLiteral("SALVARPARTE=detExport");
    }
    // A drawback with no indirect export still needs a detExport to carry it, so it gets one of
    // its own.
    if (item.exportacaoIndireta.isEmpty() && item.drawback) {
      texto << QStringLiteral("INCLUIRPARTE=detExport") << drawback
            << QStringLiteral("SALVARPARTE=detExport");
    }
    texto << QStringLiteral("SALVARITEM");
  }
  adicionarPagamentosNFe(texto, nfe.pagamentos, d);
  // These lines bypass valorTx2, so they must arrive as finished single lines.
  texto << nfe.email;
  texto << QStringLiteral("SALVAR");
  return texto;
}

}  // namespace edocs::documents
