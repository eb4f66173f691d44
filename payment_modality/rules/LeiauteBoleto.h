// A bank-slip bar code (or typeable line) cut into the modality record's columns by a
// configured layout: each field names a column, the position of its first character
// (from 1), its length and the order in which it is applied.
#pragma once

#include <QList>
#include <QLocale>
#include <QString>

namespace titulos {

// One configured field of a layout (a row of the configured-layout view).
struct CampoLeiauteBoleto {
  QString descricao;
  QString nomeCampo;
  int posicao = 0;
  int tamanho = 0;
  int ordem = 0;
};

// The value a column receives. `texto` keeps the pieces as they were cut, leading zeros
// included; for VALOR_DOCUMENTO `centavos` holds the amount (the joined pieces read as a
// number of cents).
struct ValorCampoBoleto {
  QString nomeCampo;
  QString texto;
  qint64 centavos = 0;
  bool ehValorDocumento() const {
    return nomeCampo.compare(QLatin1String("VALOR_DOCUMENTO"), Qt::CaseInsensitive) == 0;
  }
};

struct DivisaoBoleto {
  // In the order the columns are first named by the layout (by ORDEM). Every column
  // named by the layout is here: a caller clears the others of none.
  QList<ValorCampoBoleto> valores;
  QString mensagem;  // empty: the text was split
  bool valido() const { return mensagem.isEmpty(); }
};

// The largest end position (POSICAO + TAMANHO - 1) of the layout, 0 for none.
int PosicaoMaximaLeiaute(const QList<CampoLeiauteBoleto>& campos);

// Cuts `texto` by `campos`, applied in ORDEM order. A column named by more than one
// field gets the pieces joined in that order. The whole split is computed before
// anything is written: on a refusal (text shorter than the layout, an amount that is
// not digits) there are no values and the record must stay as it is. No field: no
// values and no message.
DivisaoBoleto DivideCodigoBoleto(const QString& texto, QList<CampoLeiauteBoleto> campos);

QString MsgCodigoInsuficiente(int posicaoMaxima, int tamanhoTexto);
inline const QString MsgValorDocumentoInvalido =
    QStringLiteral("Atenção! O valor do documento no Código de Barra não é um número!");

// A value as the field grid shows it: a floating-point value with at most two decimals,
// no grouping, the locale's decimal mark (1234.5 -> "1234,5" in Brazil, 1234 -> "1234");
// any other text as it is, an empty one as a single blank.
QString TextoGradeNumero(double valor, const QLocale& local = QLocale());
QString TextoGradeTexto(const QString& valor);

}  // namespace titulos
