#pragma once

// The sanitary-inspection certificate and the transit guide on the plants' pre-printed
// forms: the page geometry each configured print routine needs, the footers of the
// forms with their totals as cells of a text page, and the small rules the print
// routines share.

#include <QDate>
#include <QHash>
#include <QString>
#include <QTime>
#include <functional>

#include "edocs/documents/PaginaTexto.h"

namespace edocs {

enum class TipoDocumentoCertificado { GuiaTransito = 0, CertificadoSanitario = 1 };

// The printer's geometry for a document of `tipo` printed by the routine configured
// (trimmed, compared exactly), starting from `atual` (what the window's printer has).
// The guide layouts that depend on the products' edible flag call `comestivel` (which
// may stop the print) and store the flag in `layoutComestivel`.
GeometriaTexto geometriaCertificado(TipoDocumentoCertificado tipo, const QString& rotina,
                                    GeometriaTexto atual, const std::function<int()>& comestivel,
                                    int& layoutComestivel);

// The line with every carriage return and line feed turned into a blank.
QString RemoveChar(const QString& linha);

// Whether the consignee and the destination print as "DIVERSOS": decided once, at the
// first call, when both the first consignee and the first destination differ from the
// current row's.
struct EstadoDiversos {
  QString Consignatario_Ini, Consignatario_Fim, Destino_Ini, Destino_Fim;
  bool ImprimeDiversos = false;
  bool ChecouDiversos = false;
};
void VerificaDiversos(EstadoDiversos& e, const QString& consignatario, const QString& destino);

// What a footer prints.
struct RodapeCertificado {
  // The current product line (Q_Relatorio's columns, upper case: NOTAS, PONTO_EMBARQUE,
  // REMETENTE, EMBARCADOR, ESTABELECIMENTO_ORIGEM, DESTINO, CIDADE).
  QHash<QString, QString> linha;
  bool imprimeDadosEmpresa = false;  // IMPRIME_DADOS_CERTIFICADO = 1
  double totalPeso = 0;
  double totalQuantidade = 0;
  QString consignatarioIni;
  bool imprimeDiversos = false;
  // The window's fields.
  QString serie, grau1, grau2, numeroLacre, meioTransporte, estabelecimentoOrigem, sif;
  int vias = 0;
  QTime horaLacre;
  // The document manager's current NF-e: the company's name and its city.
  QString nomeEmpresa, cidadeEmpresa;
  // The plant's name and inspection number as the forms print them (settings).
  QString nomePlanta, sifPlanta;
  QDate hoje;
  int col = 0;  // the column offset of every position
};

CelulasTexto ImprimeTotaisCertificadoSanitario(const RodapeCertificado& r, bool metodoC);
CelulasTexto ImprimeTotaisGuiaTransitoQuenfar(const RodapeCertificado& r, bool metodoC);
CelulasTexto ImprimeTotaisGuiaTransitoQuenfarVetrona(const RodapeCertificado& r, bool metodoC);
CelulasTexto ImprimeTotaisCertificadoSanitarioPradomar(const RodapeCertificado& r);
CelulasTexto ImprimeTotaisGuiaTransitoPradomar(const RodapeCertificado& r);
CelulasTexto ImprimeTotaisGuiaTransitoLunterra(const RodapeCertificado& r);

// Formats of the footers: weights ",0.000" right-aligned in 15, quantities ",0.00" in
// 10, copies "00".
QString pesoCertificado(double v);
QString quantidadeCertificado(double v);

}  // namespace edocs
