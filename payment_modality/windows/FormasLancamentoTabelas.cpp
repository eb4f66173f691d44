// The launch-form lists of the paying banks: item texts as the lists show them, codes
// (FEBRABAN's CNAB 240 launch forms for most banks; Unibanco and Citibank have their
// own) and the columns each choice writes.
#include "payment_modality/windows/FormasLancamento.h"

#include <iterator>

namespace modalidade {

namespace {

// Builds a table entry and writes nothing itself. The entry applies to edited and new records
// alike: poe(kBanco, "1") becomes {"CODIGO_BANCO_FORNECEDOR", "1", false}. The members are filled
// by position, so the order of fields in Escrita must not change without these three helpers.
constexpr Escrita poe(const char* campo, const char* valor) { return {campo, valor, false}; }
// Same entry with `soInsercao` set, for defaults that must not overwrite a stored record. Choosing
// Banco do Brasil's "18" on a new record puts in purpose "98", revenue code "6106" and gross
// revenue "0"; on a record being edited, these three columns keep what they hold.
constexpr Escrita ins(const char* campo, const char* valor) { return {campo, valor, true}; }
// The null value is what marks a clear, so it is not the same as writing "0" or an empty text. An
// unfilled slot of a row's array has a null value as well, but its column name is null too.
constexpr Escrita limpa(const char* campo) { return {campo, nullptr, false}; }

// Several rows write this column twice over. For a new Banco do Brasil record the bank's common
// writes give "20" and item "30" gives "98", so the order in which the two groups are applied
// decides the result. Check both the item and its row in kBancos before changing a purpose.
constexpr const char* kFinalidade = "FINALIDADE_DOC";
// Items that pay into the paying bank itself fix this column to that bank's number: "1" for Banco
// do Brasil, "356" for Real, "409" for Unibanco. They use poe, so the number replaces another bank
// even on a record being edited. Unibanco's "01", for credit at other banks, leaves the column
// alone.
constexpr const char* kBanco = "CODIGO_BANCO_FORNECEDOR";
// Written only by the DARF Simples items of Banco do Brasil, Real and Unibanco, each time as
// "6106" and only on insertion, so a code already stored survives a new choice. The DARF Simples
// items of Itaú, Santander and Bradesco write no column.
constexpr const char* kReceita = "CODIGO_RECEITA_TRIBUTO";
// Gets "0" as a real value, not a clear, with the DARF Simples of Banco do Brasil and Real.
// Unibanco's DARF Simples does not write it.
constexpr const char* kReceitaBruta = "VALOR_RECEITA_BRUTA_ACUMULADA";
// This column is also in the LimpaContribuinte group, so a row should not both clear that group
// and write here. Unibanco's three tax items write "1" and therefore carry LimpaNada. The common
// writes of Real, Itaú and Bradesco CNAB 240 put "2" in a new record, and Real's items with
// kContrib clear the same column, so there too the order of the steps matters.
constexpr const char* kTipoContribuinte = "TIPO_CONTRIBUINTE";
// Santander writes "000" or "700" according to the item, also on edited records. Unibanco puts "5"
// in new records from its common writes and again from item "02", and Citibank clears the column
// at each choice. The zeros of "000" are a value and not a clear.
constexpr const char* kCompensacao = "CODIGO_COMPENSACAO";
// No item writes this column. It comes from the common writes, as "F" on insertion, for each bank
// in kBancos except Santander, so a person type the user has set on a stored record is kept.
constexpr const char* kTipoPessoa = "TIPO_PESSOA_FAVORECIDO";

// A short name for the rows, typed unsigned so that it combines with the other groups by bitwise
// or. Banco do Brasil's "02" has LimpaContaCorrente | kContrib, which is 2 | 1 = 3: the supplier's
// account and its digit are cleared along with the contributor columns.
constexpr unsigned kContrib = LimpaContribuinte;

// Banco do Brasil.
const FormaLancamento kBancoBrasil[] = {
    {u"Crédito em Conta Corrente", "01", kContrib, {poe(kBanco, "1")}},
    {u"Crédito Administrativo", "02", LimpaContaCorrente | kContrib},
    {u"DOC/TED - Documento de Crédito", "03", kContrib},
    {u"Cartão Salário", "04", kContrib, {poe(kFinalidade, "30")}},
    {u"Crédito em Conta Poupança", "05", LimpaNada, {ins(kFinalidade, "20")}},
    {u"OP à disposição", "10", LimpaDadosBancarios},
    {u"Liquidação de Títulos do próprio Banco", "30", LimpaNada, {ins(kFinalidade, "98")}},
    {u"Pagamento de Títulos de outros Bancos", "31", LimpaNada, {ins(kFinalidade, "98")}},
    {u"Pagamento de Contas e Tributos com Código de Barras",
     "11",
     LimpaNada,
     {ins(kFinalidade, "98")}},
    {u"Tributo - DARF Normal", "16", LimpaNada, {ins(kFinalidade, "98")}},
    {u"Tributo - GPS (Guia da Previdência Social)", "17", LimpaNada, {ins(kFinalidade, "98")}},
    {u"Tributo - DARF Simples",
     "18",
     LimpaNada,
     {ins(kFinalidade, "98"), ins(kReceita, "6106"), ins(kReceitaBruta, "0")}},
    {u"Tributo - DARJ", "21", LimpaNada, {ins(kFinalidade, "98")}},
    {u"Tributo - GARE-SP ICMS", "22", LimpaNada, {ins(kFinalidade, "98")}},
    {u"Tributo - GARE-SP DR", "23", LimpaNada, {ins(kFinalidade, "98")}},
    {u"Tributo - GARE-SP ITCMD", "24", LimpaNada, {ins(kFinalidade, "98")}},
};

// Banco Real.
const FormaLancamento kReal[] = {
    {u"Crédito em Conta Corrente", "01", kContrib, {poe(kBanco, "356")}},
    {u"Cheque Pagamento / Administrativo", "02", LimpaContaCorrente | kContrib},
    {u"DOC / TED", "03", kContrib},
    {u"Recibo (OP à Disposição)", "10", LimpaContaCorrente | kContrib, {poe(kBanco, "356")}},
    {u"Pagamento de Contas e Tributos com Código de Barras",
     "11",
     LimpaNada,
     {},
     PassoForma::FinalidadeFgts},
    {u"Tributo - DARF Normal", "16", LimpaNada, {ins(kFinalidade, "22")}},
    {u"Tributo - GPS (Guia da Previdência Social)", "17", LimpaNada, {ins(kFinalidade, "22")}},
    {u"Tributo - DARF Simples",
     "18",
     LimpaNada,
     {ins(kFinalidade, "22"), ins(kReceita, "6106"), ins(kReceitaBruta, "0")}},
    {u"Pagamento com Autenticação", "20"},
    {u"Tributo - GARE SP ICMS", "22", LimpaNada, {ins(kFinalidade, "22")}},
    {u"Tributo - GARE SP DR", "23", LimpaNada, {ins(kFinalidade, "22")}},
    {u"Tributo - GARE SP ITCMD", "24", LimpaNada, {ins(kFinalidade, "22")}},
    {u"Tributo - IPVA SP", "25", LimpaNada, {ins(kFinalidade, "22")}},
    {u"Tributo - Licenciamento SP", "26", LimpaNada, {poe(kFinalidade, "22")}},
    {u"Tributo - DPVAT SP",
     "27",
     LimpaNada,
     {poe(kFinalidade, "22"), poe("NUMERO_PARCELA_NOTIFICACAO", "5")}},
    {u"Liquidação de Títulos do Próprio Banco", "30", LimpaNada, {poe(kFinalidade, "98")}},
    {u"Pagamento de Títulos de Outros Bancos", "31", kContrib, {poe(kFinalidade, "98")}},
    {u"TED - Outra Titularidade", "41", kContrib},
    {u"TED - Mesma Titularidade", "43", kContrib},
};

// Unibanco, codes of the bank's own layout.
const FormaLancamento kUnibanco[] = {
    {u"Crédito em Conta Corrente de Outros Bancos (DOC / TED)",
     "01",
     kContrib,
     {ins(kFinalidade, "2")}},
    {u"Crédito em Conta Corrente do Unibanco",
     "02",
     kContrib,
     {ins(kFinalidade, "2"), ins(kCompensacao, "5"), poe(kBanco, "409")}},
    {u"OCT (Ordem de Créd. por Teleprocessamento)/Cobrança Especial",
     "03",
     kContrib,
     {limpa(kFinalidade), poe(kBanco, "409")}},
    {u"Ordem Pagamento/Cheque Administrativo",
     "04",
     kContrib,
     {poe(kBanco, "409"), ins(kFinalidade, "7")}},
    {u"Liquidação de Títulos do Próprio Banco", "30", kContrib},
    {u"Pagamento de Títulos de Outros Bancos", "31", kContrib, {poe(kFinalidade, "9")}},
    {u"Tributo - DARF Simples",
     "05",
     LimpaNada,
     {poe(kTipoContribuinte, "1"), poe(kFinalidade, "6"), ins(kReceita, "6106")}},
    {u"Tributo - DARF Normal",
     "06",
     LimpaNada,
     {poe(kTipoContribuinte, "1"), poe(kFinalidade, "6")}},
    {u"Tributo - GPS (Guia da Previdência Social)",
     "07",
     LimpaNada,
     {poe(kTipoContribuinte, "1"), poe(kFinalidade, "6")}},
};

// Citibank, codes of the bank's own layout.
const FormaLancamento kCitibank[] = {
    {u"DOC COMPE", "071", LimpaFilial},
    {u"Transf. de fundos de uma conta Citibank para outra conta Citibank", "072", LimpaFilial},
    {u"Cheque administrativo", "073"},
    {u"Pagamento de título bancário (Ficha de Compensação)", "081", LimpaFilial},
    {u"TED (novo)", "083", LimpaFilial},
};

// Itaú.
const FormaLancamento kItau[] = {
    {u"CRÉDITO EM CONTA CORRENTE NO ITAÚ", "01"},
    {u"CHEQUE PAGAMENTO/ADMINISTRATIVO", "02", LimpaConta},
    {u"DOC \"C\"", "03"},
    {u"CRÉDITO EM CONTA POUPANÇA NO ITAÚ", "05"},
    {u"CRÉDITO EM CONTA CORRENTE DE MESMA TITULARIDADE", "06"},
    {u"DOC \"D\"", "07"},
    {u"ORDEM DE PAGAMENTO À DISPOSIÇÃO", "10", LimpaConta},
    {u"PAGAMENTO DE CONCESSIONÁRIAS", "13"},
    {u"DARF NORMAL", "16"},
    {u"GPS - GUIA DA PREVIDÊNCIA SOCIAL", "17"},
    {u"DARF SIMPLES", "18"},
    {u"IPTU", "19"},
    {u"GARE - SP ICMS", "22"},
    {u"IPVA", "25"},
    {u"DPVAT", "27"},
    {u"GR-PR - COM CÓDIGO DE BARRAS", "28"},
    {u"PAGAMENTO DE TÍTULOS EM COBRANÇA NO ITAÚ", "30"},
    {u"PAGAMENTO DE TÍTULOS EM COBRANÇA EM OUTROS BANCOS", "31"},
    {u"TED - OUTRO TITULAR", "41"},
    {u"TED - MESMO TITULAR", "43"},
    {u"CARTÃO SALÁRIO", "60"},
    {u"PIX TRANSFERÊNCIA", "45", LimpaNada, {}, PassoForma::PixTransferencia},
    {u"PIX QR-CODE", "47", LimpaNada, {}, PassoForma::PixQrCode},
};

// Santander.
const FormaLancamento kSantander[] = {
    {u"Crédito em Conta Corrente",
     "01",
     LimpaNada,
     {poe(kCompensacao, "000")},
     PassoForma::ContaSantander},
    {u"Transferências para outros bancos (DOC, TED CIP e TED STR)",
     "03",
     LimpaNada,
     {poe(kCompensacao, "700")}},
    {u"Crédito em Conta Poupança", "05"},
    {u"Ordem de Pagamento/Recibo", "10", LimpaConta},
    {u"Pagamento de Contas e Tributos com Código de Barras", "11"},
    {u"Tributo - DARF Normal", "16"},
    {u"Tributo - GPS (Guia da Previdência Social)", "17"},
    {u"Tributo - DARF Simples", "18"},
    {u"Caixa \"Autenticação\"", "20"},
    {u"Tributo - GARE SP ICMS", "22"},
    {u"Tributo - GARE SP DR", "23"},
    {u"Tributo - GARE SP ITCMD", "24"},
    {u"Tributo - IPVA SP, RS e MG", "25"},
    {u"Tributo - LICENCIAMENTO SP, RS e MG", "26"},
    {u"Tributo - DPVAT SP, RS e MG", "27"},
    {u"Liquidação de Títulos do Próprio Banco", "30"},
    {u"Liquidação de Títulos outros Bancos", "31"},
    {u"Ordem de Crédito por Teleprocessamento - OCT", "35"},
};

// Bradesco with the CNAB 240 layout, in alphabetical order. Most texts end with a tab
// (some with a blank and a tab): it is part of the item and of the stored description.
const FormaLancamento kBradescoCnab240[] = {
    {u"Cadastro de favorecidos \t", "99"},
    {u"Cartão Salário\t", "04"},
    {u"Cheque Pagamento / Administrativo\t", "02", LimpaConta},
    {u"Crédito em Conta Corrente\t", "01"},
    {u"Crédito em Conta Poupança\t", "05"},
    {u"Débito em Conta Corrente\t", "50"},
    {u"Depósito Judicial em Conta Corrente\t", "71"},
    {u"Depósito Judicial em Poupança\t", "72"},
    {u"DOC/TED\t", "03"},
    {u"Extrato de Conta Corrente\t", "40"},
    {u"Extrato de Conta Investimento\t", "73"},
    {u"Extrato para Gestão de Caixa\t", "70"},
    {u"Liquidação de Títulos do Próprio Banco", "30"},
    {u"OP à Disposição\t", "10"},
    {u"Pagamento com Autenticação\t", "20"},
    {u"Pagamento de Contas e Tributos com Código de Barras\t", "11"},
    {u"Pagamento de Títulos de Outros Bancos", "31"},
    {u"Pix QR-CODE", "47", LimpaNada, {}, PassoForma::PixQrCode},
    {u"Pix Transferência", "45", LimpaNada, {}, PassoForma::PixTransferencia},
    {u"TED - Mesma Titularidade \t", "43"},
    {u"TED - Outra Titularidade \t", "41"},
    {u"TED para Transferência de Conta Investimento\t", "44"},
    {u"Tributo - DARF Normal\t", "16"},
    {u"Tributo - DARF Simples\t", "18"},
    {u"Tributo - DARJ\t", "21"},
    {u"Tributo - DPVAT\t", "27"},
    {u"Tributo - GARE-SP DR\t", "23"},
    {u"Tributo - GARE-SP ICMS\t", "22"},
    {u"Tributo - GARE-SP ITCMD\t", "24"},
    {u"Tributo - GPS (Guia da Previdência Social)\t", "17"},
    {u"Tributo - IPTU - Prefeituras\t", "19"},
    {u"Tributo - IPVA\t", "25"},
    {u"Tributo - Licenciamento\t", "26"},
};

// What every choice of a bank does around the item's own writes.
const BancoForma kBancos[] = {
    {ListaForma::BancoBrasil,
     "dbFormaLancamento",
     true,
     false,
     {ins(kTipoPessoa, "F"), ins(kFinalidade, "20")},
     PassoFinal::Nenhum},
    {ListaForma::Real,
     "dbFormaLancamentoReal",
     true,
     false,
     {ins(kTipoPessoa, "F"), ins(kTipoContribuinte, "2"), ins(kFinalidade, "20")},
     PassoFinal::RealFavorecido},
    {ListaForma::Unibanco,
     "dbFormaLancamentoUnb",
     true,
     false,
     {ins(kTipoPessoa, "F"), ins(kCompensacao, "5")},
     PassoFinal::Nenhum},
    {ListaForma::Citibank,
     "dbFormaLancamentoCtb",
     true,
     false,
     {limpa(kFinalidade), limpa(kCompensacao), ins(kTipoPessoa, "F")},
     PassoFinal::Nenhum},
    {ListaForma::Itau,
     "dbFormaLancamentoItau",
     false,
     false,
     {ins(kTipoPessoa, "F"), ins(kTipoContribuinte, "2"), ins(kFinalidade, "20")},
     PassoFinal::Itau},
    {ListaForma::Santander,
     "dbFormaLancamentoSantander",
     true,
     true,
     {ins(kFinalidade, "20")},
     PassoFinal::Santander},
    {ListaForma::BradescoCnab240,
     "DBCBFormaLancamentoBradesco",
     false,
     false,
     {ins(kTipoPessoa, "F"), ins(kTipoContribuinte, "2"), ins(kFinalidade, "01")},
     PassoFinal::InssSalvoDarf},
};

// These three aliases keep the rows readable, but the rows are filled by position. In an HSBC row
// the five in sequence stand for purpose, agency, account, value on a choice, and value at the
// start. Item "07" has Ed, RO, RO, Mt, Mt: purpose editable, agency and account read-only, value
// untouched both times.
constexpr Edicao Ed = Edicao::Editavel;
// In the Pag-For rows this locks DBEdit1, the value edit, for "02", "07" and "31". The lock lasts
// until a later choice whose row says Ed.
constexpr Edicao RO = Edicao::SomenteLeitura;
// Leaves the edit in the state the previous choice gave it, so the outcome depends on the path
// taken. Going from Pag-For "31" to "30" keeps DBEdit1 read-only, while going from "01" to "30"
// keeps it editable.
constexpr Edicao Mt = Edicao::Mantem;

// Bradesco with the Pag-For layout.
const FormaPagFor kPagFor[] = {
    {u"Crédito Conta Corrente",
     "01",
     "TabSheet_cc",
     u"Crédito em Conta Corrente",
     Ed,
     {{"Label45", true},
      {"TirvelRadioGroup5", true},
      {"Label3", false},
      {"TirvelDBDateTimeEdit1", false}},
     false,
     ins("TIPO_DOCUMENTO", "05"),
     true,
     PassoPagFor::LimpaInstrucao,
     true},
    {u"Cheque OP - Ordem Pagamento",
     "02",
     "TabSheet_ChequeOp",
     nullptr,
     RO,
     {},
     false,
     {},
     false,
     PassoPagFor::Nenhum,
     true},
    {u"DOC - Documento Ordem de Crédito",
     "03",
     "TabSheet_doc",
     u"DOC - Documento de Ordem de Crédito",
     Ed,
     {{"Label2", false}, {"TirvelDBDateTimeEdit4", false}},
     true,
     {},
     false,
     PassoPagFor::Nenhum,
     true},
    {u"Crédito Conta Corrente Real Time",
     "05",
     "TabSheet_cc",
     u"Crédito em Conta Corrente Real Time",
     Ed,
     {{"Label45", false},
      {"TirvelRadioGroup5", false},
      {"Label3", true},
      {"TirvelDBDateTimeEdit1", true}},
     false,
     {},
     false,
     PassoPagFor::Nenhum,
     true},
    {u"TED CIP",
     "07",
     "TabSheet_doc",
     u"TED CIP",
     RO,
     {{"Label2", true}, {"TirvelDBDateTimeEdit4", true}},
     true,
     ins("CAMPO_LIVRE", "C"),
     false,
     PassoPagFor::Nenhum,
     true},
    {u"TED STR",
     "08",
     "TabSheet_doc",
     u"TED STR",
     Ed,
     {{"Label2", true}, {"TirvelDBDateTimeEdit4", true}},
     true,
     {},
     false,
     PassoPagFor::Nenhum,
     true},
    {u"Título de Terceiro (Boleto Bancário)",
     "31",
     "TabSheet_terceiro",
     nullptr,
     RO,
     {},
     false,
     {},
     false,
     PassoPagFor::SaidaBancoBoleto,
     true},
    {u"Rastreamento de Titulo (DDA)",
     "30",
     "TabDDA",
     u"Rastreamento de Titulos (DDA)",
     Mt,
     {},
     false,
     {},
     false,
     PassoPagFor::PainelDda,
     false},
};

// HSBC. The last item is a single blank.
const FormaHsbc kHsbc[] = {
    {u"Crédito Conta Corrente",
     "01",
     "TabSheet1",
     u"Crédito em Conta Corrente",
     nullptr,
     {ins("TIPO_CONTA", "1")},
     "DBEdit6",
     true,
     false,
     Ed,
     Ed,
     Ed,
     Ed,
     Ed,
     0,
     false},
    {u"Crédito Administrativo",
     "02",
     "TabSheet1",
     u"Crédito Administrativo",
     nullptr,
     {},
     "DBEdit6",
     true,
     false,
     Ed,
     Ed,
     RO,
     Mt,
     Ed,
     0,
     false},
    {u"DOC - Documento de Crédito",
     "03",
     "TabSheet1",
     u"DOC - Documento de Ordem de Crédito",
     nullptr,
     {},
     nullptr,
     true,
     false,
     Ed,
     Ed,
     Ed,
     Ed,
     Ed,
     0,
     false},
    {u"Crédito em Conta Poupança",
     "05",
     "TabSheet1",
     u"Crédito em Conta Poupança",
     nullptr,
     {poe("TIPO_CONTA", "2")},
     "DBEdit6",
     true,
     false,
     Ed,
     RO,
     Ed,
     Ed,
     Ed,
     0,
     false},
    {u"Emissão de Cheque Salário",
     "07",
     "TabSheet1",
     u"Emissão de Cheque Salário",
     nullptr,
     {},
     "DBEdit6",
     true,
     false,
     Ed,
     RO,
     RO,
     Mt,
     Mt,
     0,
     false},
    {u"Arrecadação de Tributos Federais",
     "34",
     "TabSheet1",
     u"Arrecadação de Tributos Federeais",
     nullptr,
     {poe(kFinalidade, "95")},
     "DBEdit6",
     false,
     false,
     RO,
     RO,
     RO,
     Mt,
     Mt,
     1,
     false},
    {u"Liquidação de Títulos em Carteira de Cobrança no HSBC",
     "30",
     "TabSheet2",
     u"Liquidação de Títulos em Carteira de Cobrança no HSBC",
     nullptr,
     {poe("TIPO_CONTA", "1"), poe(kFinalidade, "1")},
     "DBEdit13",
     false,
     false,
     Mt,
     Mt,
     Mt,
     Mt,
     Mt,
     -1,
     true},
    {u"Liquidação de Títulos em Carteira em outros Bancos",
     "31",
     "TabSheet2",
     u"Liquidação de Títulos em Carteira de Cobrança em outros Bancos",
     u"Liquidação de Títulos em Carteira em outros Bancos",
     {poe("TIPO_CONTA", "1"), poe(kFinalidade, "1")},
     nullptr,
     false,
     true,
     Mt,
     Mt,
     Mt,
     Mt,
     Mt,
     -1,
     true},
    {u" ",
     nullptr,
     nullptr,
     nullptr,
     nullptr,
     {},
     nullptr,
     false,
     false,
     Mt,
     Mt,
     Mt,
     Mt,
     Mt,
     -1,
     false},
};

// Works for the three row types because each has an `item` member. The list keeps the table's
// order and length, which the handlers rely on when they use the combo's index to find the row.
// Sorting or filtering here would make a choice apply another item's rules.
template <typename T>
QStringList itens(std::span<const T> tabela) {
  QStringList l;
  // The text is copied up to its terminating null and is not trimmed. "DOC/TED\t" keeps its tab
  // and HSBC's last item stays a single blank, as the shown text must equal the stored
  // description.
  for (const T& f : tabela) l << QString::fromUtf16(f.item);
  return l;
}

}  // namespace

// The spans point into constant tables that live as long as the program, so callers may keep them
// and have nothing to free. The length comes from the array itself: adding a row needs no count
// changed, but a row put in the middle shifts the index of those after it. In Banco do Brasil's
// list index 5 is "10", in Bradesco's it is "50".
std::span<const FormaLancamento> formasLancamento(ListaForma lista) {
  // There is no default label, so compilers that check switches over enums can warn when a new
  // bank is added to ListaForma without a case here.
  switch (lista) {
    case ListaForma::BancoBrasil:
      return kBancoBrasil;
    case ListaForma::Real:
      return kReal;
    case ListaForma::Unibanco:
      return kUnibanco;
    case ListaForma::Citibank:
      return kCitibank;
    case ListaForma::Itau:
      return kItau;
    case ListaForma::Santander:
      return kSantander;
    case ListaForma::BradescoCnab240:
      return kBradescoCnab240;
  }
  // Reached only with a value that is none of the enumerators. An empty span has no valid index,
  // so a caller that checks the size finds no item.
  return {};
}

// Searches by the `lista` member and not by position, so the rows of kBancos may stand in any
// order. The reference is to a constant row and stays valid for the whole run.
const BancoForma& bancoForma(ListaForma lista) {
  for (const BancoForma& b : kBancos)
    if (b.lista == lista) return b;
  // A reference has to refer to something, so a list without a row gets the first one, Banco do
  // Brasil's. The seven enumerators each have a row now; a new one needs its own, or it would
  // silently take over that bank's control name and common writes.
  return kBancos[0];
}

// Includes the DDA row, which can be chosen but is not set up again at the start, so code that
// walks this table for a stored code must look at `reaplica`.
std::span<const FormaPagFor> formasPagFor() { return kPagFor; }
// Includes the blank last item at index 8, so that list and table have the same nine entries. Its
// code is null and must be tested before it is compared or converted.
std::span<const FormaHsbc> formasHsbc() { return kHsbc; }

// The name must match exactly, including upper and lower case. "dbFormaLancamentoCtb" matches the
// Citibank row of kBancos, whose `lista` then selects the table, and the result is its five texts.
QStringList ItensFormaLancamento(const QString& controle) {
  for (const BancoForma& b : kBancos)
    if (controle == QLatin1String(b.controle)) return itens(formasLancamento(b.lista));
  // The Pag-For and HSBC combos have no row in kBancos, since their items are of other types, so
  // their names are compared here one by one.
  if (controle == QLatin1String("DBComboBox1")) return itens(formasPagFor());
  if (controle == QLatin1String("DBComboBox2")) return itens(formasHsbc());
  // An unknown name gives an empty list and no error, so a misspelt or renamed control shows up
  // only as a combo without items.
  return {};
}

}  // namespace modalidade
