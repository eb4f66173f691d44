/*
 * Holds the two fixed tables that tell the request builders which title column fills which JSON
 * field and in what form. A builder walks a table from first to last and writes each entry under
 * its field name, so the order of the rows is the order of the fields in the request. Both tables
 * are built once, on first use, and handed out by constant reference.
 */
#include "receivables/services/UDeDadosParaJSON.h"

namespace cobranca {

namespace {

// Turns the literal rows into mapping objects one for one and in the same order. A field name must
// appear in one row only: the builder assigns by name, so a second row would overwrite the value
// of the first.
QVector<TDeDadosParaJSON> montaCamposBoleto() {
  using T = TJSONTipoCampo;
  // Every row but VALOR is a tpString, dates and percentages included, so their form is decided by
  // the type of the column: a date column mapped as tpString goes out as "dd/mm/yyyy", while VALOR
  // goes out as formatted money.
  struct Linha {
    const char* coluna;
    const char* campo;
    T tipo;
  };
  // The columns named after their field (SacadoTelefone, TituloDocEspecie, ...) are not
  // in the title query: like the empty ones they always go out as empty strings.
  static const Linha linhas[] = {
      {"LOCAL_PAGAMENTO", "TituloLocalPagamento", T::tpString},
      {"CONTA_CORRENTE_DEFAULT", "CedenteContaNumero", T::tpString},
      {"DIGITO_CONTA_CORRENTE_DEFAULT", "CedenteContaNumeroDV", T::tpString},
      {"ID_ESPECIE_COBRANCA", "CedenteConvenioNumero", T::tpString},
      {"CODIGO_BANCO", "CedenteContaCodigoBanco", T::tpString},
      {"CNPJ_CLIENTE", "SacadoCPFCNPJ", T::tpString},
      {"EMAIL_FINANCEIRO", "SacadoEmail", T::tpString},
      {"ENDERECO_NUMERO_PLUGBOLETO", "SacadoEnderecoNumero", T::tpString},
      {"BAIRRO", "SacadoEnderecoBairro", T::tpString},
      {"CEP", "SacadoEnderecoCep", T::tpString},
      {"CIDADE", "SacadoEnderecoCidade", T::tpString},
      {"COMPLEMENTO_CEDENTE", "SacadoEnderecoComplemento", T::tpString},
      {"ENDERECO", "SacadoEnderecoLogradouro", T::tpString},
      {"SacadoEnderecoPais", "SacadoEnderecoPais", T::tpString},
      {"UF", "SacadoEnderecoUf", T::tpString},
      {"NOME_CLIENTE", "SacadoNome", T::tpString},
      {"SacadoTelefone", "SacadoTelefone", T::tpString},
      {"SacadoCelular", "SacadoCelular", T::tpString},
      {"DATA_EMISSAO", "TituloDataEmissao", T::tpString},
      {"DATA_VENCIMENTO", "TituloDataVencimento", T::tpString},
      {"NUMERO_TITULO_BANCO", "TituloNossoNumero", T::tpString},
      {"NUMERO_TITULO", "TituloNumeroDocumento", T::tpString},
      {"VALOR", "TituloValor", T::tpMoney},
      {"ACEITE_COBRANCA", "TituloAceite", T::tpString},
      {"TituloDocEspecie", "TituloDocEspecie", T::tpString},
      {"", "TituloCodDesconto", T::tpString},
      {"DATA_DESCONTO", "TituloDataDesconto", T::tpString},
      {"DESCONTO", "TituloValorDescontoTaxa", T::tpString},
      {"", "TituloCodDesconto2", T::tpString},
      {"", "TituloDataDesconto2", T::tpString},
      {"", "TituloValorDescontoTaxa2", T::tpString},
      {"", "TituloCodigoJuros", T::tpString},
      {"", "TituloDataJuros", T::tpString},
      {"", "TituloValorJuros", T::tpString},
      {"TituloCodigoMulta", "TituloCodigoMulta", T::tpString},
      {"TituloDataMulta", "TituloDataMulta", T::tpString},
      {"MULTA", "TituloValorMultaTaxa", T::tpString},
      {"TituloCodProtesto", "TituloCodProtesto", T::tpString},
      {"DIAS_PROTESTO", "TituloPrazoProtesto", T::tpString},
      {"", "TituloCodBaixaDevolucao", T::tpString},
      {"", "TituloPrazoBaixa", T::tpString},
      {"", "TituloSacadorAvalista", T::tpString},
      {"", "TituloSacadorAvalistaEndereco", T::tpString},
      {"", "TituloSacadorAvalistaCidade", T::tpString},
      {"", "TituloSacadorAvalistaCEP", T::tpString},
      {"", "TituloSacadorAvalistaUF", T::tpString},
      {"", "TituloInscricaoSacadorAvalista", T::tpString},
      {"", "TituloEmissaoBoleto", T::tpString},
      {"", "TituloCategoria", T::tpString},
      {"", "TituloPostagemBoleto", T::tpString},
      {"", "TituloCodEmissaoBloqueto", T::tpString},
      {"", "TituloOutrosAcrescimos", T::tpString},
      {"", "TituloInformacoesAdicionais", T::tpString},
      {"", "TituloInstrucoes", T::tpString},
      {"", "TituloParcela", T::tpString},
      {"", "TituloVariacaoCarteira", T::tpString},
      {"", "TituloCodigoReferencia", T::tpString},
      {"", "TituloTipoCobranca", T::tpString},
  };
  QVector<TDeDadosParaJSON> v;
  // An empty column literal becomes an empty QString, which ValorCampo tests to skip the look-up
  // and write the default of the type.
  for (const Linha& l : linhas)
    v.append(TDeDadosParaJSON(QString::fromUtf8(l.coluna), QString::fromUtf8(l.campo), l.tipo));
  return v;
}

}  // namespace

// The static local is filled by the first call, under the language's own lock, and lives until the
// program ends, so a caller may keep the reference.
const QVector<TDeDadosParaJSON>& CamposBoletoPlugBoleto() {
  static const QVector<TDeDadosParaJSON> campos = montaCamposBoleto();
  return campos;
}

// The value is read from the row the data set stands on; a missing or null column gives the number
// 0.
const QVector<TDeDadosParaJSON>& CamposImpressaoPlugBoleto() {
  static const QVector<TDeDadosParaJSON> campos = {
      TDeDadosParaJSON(QStringLiteral("TIPO_IMPRESSAO_PLUGBOLETO"), QStringLiteral("TipoImpressao"),
                       TJSONTipoCampo::tpInteger)};
  return campos;
}

}  // namespace cobranca
