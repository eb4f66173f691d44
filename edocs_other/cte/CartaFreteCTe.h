#pragma once

// Freight letters of the CT-e of subcontracted trips and the trips' fuelling orders: the
// split of a selection into first prints and reprints, the letters as their printout reads
// them, the emission rows, the CIOT texts and the carrier's header removal, and the open
// fuelling orders.

#include <QList>
#include <QString>
#include <QStringList>

#include "edocs/rules/Recusa.h"
#include "edocs_other/cte/JanelaCTe.h"

namespace data {
class Session;
}

namespace cte {

// One freight letter (the CT-e's letter with its trip order's contract values).
struct CartaFrete {
  double sequencial_carta_frete = 0;
  double id_cte = 0;
  QString numero_carta_frete;  // series and number joined, 13 digits
  QString registro_ciot;
  double total_subcontratacao = 0, valor_seguro = 0, valor_pedagio = 0, valor_inss = 0,
         valor_sistsenat = 0, valor_irrf = 0, subcontratado_adiantamento = 0, valor_combinado = 0,
         quantidade_entregue = 0, percentual_tolerancia = 0, outros_descontos = 0,
         saldo_receber = 0;
  QString tipo_tolerancia;
  QString subcontratado, subcontratado_cnpj, motorista, motorista_cpf, placas, notas;
  double quantidade_carga = 0;
  QString emitente, emitente_cnpj, emitente_ie, emitente_endereco, emitente_cep;
  QString origem, destino, data_emissao;
};

// Steps before a print: keys 5 and 6 emptied; each selected CT-e that is not authorised
// while in normal emission is skipped with its warning; the others go under key 5 when
// their letter was printed before, else under key 6. The warnings to show, in order;
// with nothing selected only its warning, and nothing is to be printed.
QList<edocs::Recusa> separarCartasFrete(data::Session& s, const QList<CTeSelecionado>& selecao);

// The letters of the CT-e under key 6 (first prints) or 5 (reprints), the CT-e of
// carriers of the companies' own fleet left out.
QList<CartaFrete> lerCartasFrete(data::Session& s, int chave);

// One emission row of a letter, with the database user and the server's time, committed
// at once (it stays when the printing fails).
void registrarEmissaoCartaFrete(data::Session& s, double sequencial_carta_frete);

// Whether the session's user may reprint letters as clean copies.
bool podeReimprimirSemMarca(data::Session& s);
// "Carta Frete  Nº [" + the numbers + "] já impressa." + line break + "Deseja reimprimir?"
QString textoReimpressaoCartaFrete(const QList<CartaFrete>& cartas);

// The incoming invoices of the freight letters of the CT-e `ids` (after the
// document-printing dialog closes): every letter printed at least once that has no
// invoice yet gets one (pkg_cte.gerar_nota_entrada_carta_frete), each CT-e in a unit of
// work of its own. Returns how many were made; the first refusal is thrown, the invoices
// made before it stay.
int geraNotaEntradaCartaFrete(data::Session& s, const QList<double>& ids);

// The warning texts of a letter by its CIOT registration.
struct TextosCartaFrete {
  QStringList memo1, memo2, memo3;
  QString contrato;  // pplblcontrato
  QString label278;  // ppLabel278
};
TextosCartaFrete textosCartaFrete(const QString& registro_ciot);

// The carrier of the CT-e asks for its letters without the issuer's header.
bool retirarCabecalhoCartaFrete(data::Session& s, double id_cte);

// One open fuelling order (not cancelled, without an incoming invoice) of the trips of the
// CT-e under key 5 whose category is not manual.
struct AbastecimentoViagem {
  QString numero_ordem, data, emitente, fornecedor, fornecedor_cnpj, placa, motorista, quantidade,
      combustivel, responsavel, viagem;
  int pag_par_impar = 0;
};
QList<AbastecimentoViagem> lerAbastecimentos(data::Session& s);
// Key 5 filled with the selection's CT-e.
void marcarCTeAbastecimento(data::Session& s, const QList<CTeSelecionado>& selecao);

}  // namespace cte
