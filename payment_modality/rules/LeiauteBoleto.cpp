/*
 * Cuts a bar code or typeable line into column values by a layout the caller supplies, and formats
 * values for the field grid. DivideCodigoBoleto first makes sure that the text reaches the
 * furthest field, then applies the fields in order, joining the pieces of one column, and last
 * turns the document amount into cents. The values are handed over after all these steps have
 * passed, so a caller does not receive half a split.
 */
#include "payment_modality/rules/LeiauteBoleto.h"

#include <algorithm>
#include <cmath>

namespace titulos {

int PosicaoMaximaLeiaute(const QList<CampoLeiauteBoleto>& campos) {
  int maxima = 0;
  // The end position is inclusive: a field at position 10 with length 5 ends at 14.
  for (const CampoLeiauteBoleto& c : campos) maxima = std::max(maxima, c.posicao + c.tamanho - 1);
  return maxima;
}

QString MsgCodigoInsuficiente(int posicaoMaxima, int tamanhoTexto) {
  return QStringLiteral(
             "Atenção! Quantidade de dígitos do Código de Barra é insuficiente para a "
             "parametrização desse banco!") +
         QStringLiteral("\r\n") +
         QStringLiteral("Existem campos parametrizados que vão até a posição ") +
         QString::number(posicaoMaxima) +
         QStringLiteral(" e o código de barras informado possui apenas ") +
         QString::number(tamanhoTexto) + QStringLiteral(" posições.");
}

DivisaoBoleto DivideCodigoBoleto(const QString& texto, QList<CampoLeiauteBoleto> campos) {
  DivisaoBoleto r;
  if (campos.isEmpty()) return r;
  const int maxima = PosicaoMaximaLeiaute(campos);
  if (maxima > texto.size()) {
    r.mensagem = MsgCodigoInsuficiente(maxima, int(texto.size()));
    return r;
  }
  // The sort is stable, so fields with the same ordem keep the order in which they were passed. It
  // works on this function's own copy of the list.
  std::stable_sort(campos.begin(), campos.end(),
                   [](const auto& a, const auto& b) { return a.ordem < b.ordem; });
  QList<ValorCampoBoleto> valores;
  for (const CampoLeiauteBoleto& c : campos) {
    const QString peca =
        c.posicao >= 1 ? texto.mid(c.posicao - 1, std::max(c.tamanho, 0)) : QString();
    // Column names match without regard to case, and the first spelling met is the one kept in the
    // result.
    auto it = std::find_if(valores.begin(), valores.end(), [&](const ValorCampoBoleto& v) {
      return v.nomeCampo.compare(c.nomeCampo, Qt::CaseInsensitive) == 0;
    });
    if (it == valores.end()) {
      valores.append({c.nomeCampo, peca, 0});
    } else {
      it->texto += peca;
    }
  }
  for (ValorCampoBoleto& v : valores) {
    if (!v.ehValorDocumento()) continue;
    const QString digitos = v.texto.trimmed();
    // Eighteen digits fit a qint64, whose largest value has nineteen, so the conversion below
    // cannot overflow.
    bool ok = !digitos.isEmpty() && digitos.size() <= 18;
    for (const QChar ch : digitos) ok = ok && ch >= QLatin1Char('0') && ch <= QLatin1Char('9');
    if (!ok) {
      r.mensagem = MsgValorDocumentoInvalido;
      return r;
    }
    v.centavos = digitos.toLongLong();
  }
  r.valores = valores;
  return r;
}

QString TextoGradeNumero(double valor, const QLocale& local) {
  QLocale semGrupo = local;
  semGrupo.setNumberOptions(QLocale::OmitGroupSeparator);
  // "0.##": at most two decimals, no trailing zeros.
  const double arredondado = std::round(valor * 100.0) / 100.0;
  QString texto = semGrupo.toString(arredondado, 'f', 2);
  const QString decimal = semGrupo.decimalPoint();
  // 1234,50 loses one zero here; 1234,00 loses both and then the decimal mark as well.
  if (texto.endsWith(QLatin1Char('0')) && texto.contains(decimal)) texto.chop(1);
  if (texto.endsWith(QLatin1Char('0')) && texto.contains(decimal)) texto.chop(1);
  if (texto.endsWith(decimal)) texto.chop(decimal.size());
  // A small negative value such as -0.001 rounds to negative zero, which must not be shown with
  // its sign.
  if (texto == QLatin1String("-0")) texto = QStringLiteral("0");
  return texto;
}

QString TextoGradeTexto(const QString& valor) {
  return valor.isEmpty() ? QStringLiteral(" ") : valor;
}

}  // namespace titulos
