/*
 * Fills the tax fields of the payment record: the INSS payment code with its description and key,
 * the revenue code and document type chosen from a GPS list, and the contributor type that goes
 * with an FGTS payment. Leaving a code edit and picking a code by its search button meet in
 * saidaInss, which reads the code back from the record, so the code has to be written first. A
 * table ties each edit to its button and to the silent or warning way of handling the code.
 * Searches go through one shared dialog form, which pesquisa() sets up afresh each time.
 */
#include "payment_modality/windows/TributosModalidade.h"

#include "platform/data/DataSet.h"
#include "platform/data/DatabaseError.h"
#include "platform/data/Query.h"
#include "platform/data/Session.h"
#include "frame/dialogs/C_PesquisaGlobal.h"
#include "frame/bases/EditorProtocol.h"
#include "frame/routines/Funcoes.h"
#include "payment_modality/windows/CamposModalidade.h"
#include "payment_modality/rules/ListasModalidade.h"
#include "platform/widgets/Dialogs.h"

namespace modalidade {

namespace {

// Null when there is no record or no such field; inteiro() accepts that null and reads it as 0.
data::Field* campo(const ContextoModalidade& c, const char* nome) {
  return c.registro ? c.registro->findField(QString::fromLatin1(nome)) : nullptr;
}
bool editando(const ContextoModalidade& c) {
  return c.registro && frame::editor::editing(*c.registro);
}
void poe(ContextoModalidade& c, const char* nome, const QVariant& v) {
  EscreveCampo(c, QString::fromLatin1(nome), v);
}
// The code read as a whole number (0 for none or for a text that is no number).
qint64 inteiro(const data::Field* f) {
  // Null, blank and non-numeric fields all end as 0, which saidaInss treats as "no code".
  if (!f || f->isNull()) return 0;
  bool ok = false;
  // Parsing as a double accepts a code that arrives with decimals: "2100.00" gives 2100. The cast
  // drops any fraction, and "21A" fails the conversion and gives 0.
  const double v = f->asString().trimmed().toDouble(&ok);
  return ok ? static_cast<qint64>(v) : 0;
}

// Descriptions of the GPS payment codes, after the social-security table of codes.
struct Gps {
  int codigo;
  // UTF-16 text, turned into a QString by QString::fromUtf16 in DescricaoCodigoGps, so the accents
  // do not depend on an 8-bit encoding.
  const char16_t* descricao;
};
// Searched from the top by code, so the ascending order is for the reader alone, and of two rows
// with one code the first would win. SQL_TipoDocUnb takes its codes from titulos::CodigosGps; a
// row here adds a description, not an entry in that list.
const Gps kDescricoesGps[] = {
    {1007, u"Contribuinte Individual - Recolhimento Mensal - NIT/PIS/PASEP"},
    {1104, u"Contribuinte Individual - Recolhimento Trimestral - NIT/PIS/PASEP"},
    {1120,
     u"Contribuinte Individual - Recolhimento Mensal - Com dedução de 45% (Lei 9.876/99) - "
     u"NIT/PIS/PASEP"},
    {1147,
     u"Contribuinte Individual - Recolhimento Trimestral - Com dedução de 45% (Lei "
     u"9.876/99) - NIT/PIS/PASEP"},
    {1201,
     u"Contribuinte Individual - Recolhimento Mensal - DEBCAD (Preenchimento exclusivo pelo "
     u"INSS)"},
    {1406, u"Facultativo - Recolhimento Mensal - NIT/PIS/PASEP"},
    {1457, u"Facultativo - Recolhimento Trimestral - NIT/PIS/PASEP"},
    {1503, u"Segurado Especial - Recolhimento Mensal - NIT/PIS/PASEP"},
    {1554, u"Segurado Especial - Recolhimento Trimestral - NIT/PIS/PASEP"},
    {1600, u"Empregado Doméstico - Recolhimento Mensal - NIT/PIS/PASEP"},
    {1651, u"Empregado Doméstico - Recolhimento Trimestral - NIT/PIS/PASEP"},
    {1708, u"Reclamatória Trabalhista - NIT/PIS/PASEP"},
    {2003, u"Simples - CNPJ"},
    {2011, u"Simples - Reclamatória Trabalhista - CNPJ"},
    {2020, u"Simples - Recolhimento sobre Comercialização de Produto Rural - CNPJ"},
    {2100, u"Empresas em Geral CNPJ"},
    {2119, u"Empresas em Geral - CNPJ - Recolhimento exclusivo para Outras Entidades"},
    {2208, u"Empresas em Geral CEI"},
    {2216, u"Empresas em Geral - CEI - Recolhimento exclusivo para Outras Entidades"},
    {2305, u"Entidades Filantrópicas com Isenção Total ou Parcial - CNPJ"},
    {2321, u"Entidades Filantrópicas com Isenção Total ou Parcial - CEI"},
    {2402, u"Órgãos do Poder Público - CNPJ"},
    {2429, u"Órgãos do Poder Público - CEI"},
    {2437,
     u"Órgãos do Poder Público - CNPJ - Recolhimento sobre Aquisição de Produto Rural do "
     u"Produtor Rural Pessoa Física"},
    {2445,
     u"Órgãos do Poder Público - CNPJ - Recolhimento sobre Contratação de Transportador "
     u"Rodoviário Autônomo"},
    {2500,
     u"Recolhimento sobre Receita Bruta de Espetáculos Desportivos e Contratos de "
     u"Patrocínio - CNPJ"},
    {2607, u"Recolhimento sobre Comercialização de Produto Rural - CNPJ"},
    {2615,
     u"Recolhimento sobre Comercialização de Produto Rural - CNPJ - Exclusivo para Outras "
     u"Entidades"},
    {2631, u"Contribuição Retida sobre NF/Fatura da Empresa Prestadora de Serviço - CNPJ"},
    {2640,
     u"Contribuição Retida sobre NF/Fatura da Prestadora de Serviço - CNPJ (Uso exclusivo "
     u"do Órgão do Poder Público)"},
    {2658, u"Contribuição Retida sobre NF/Fatura da Prestadora de Serviço - CEI"},
    {2682,
     u"Contribuição Retida sobre NF/Fatura da Prestadora de Serviço - CEI (Uso exclusivo "
     u"do Órgão do Poder Público)"},
    {2704, u"Recolhimento sobre Comercialização de Produto Rural - CEI"},
    {2712,
     u"Recolhimento sobre Comercialização de Produto Rural - CEI - Exclusivo para Outras "
     u"Entidades"},
    {2801, u"Reclamatória Trabalhista - CEI"},
    {2810, u"Reclamatória Trabalhista - CEI - Recolhimento exclusivo para Outras Entidades"},
    {2909, u"Reclamatória Trabalhista - CNPJ"},
    {2917, u"Reclamatória Trabalhista - CNPJ - Recolhimento exclusivo para Outras Entidades"},
    {3000, u"ACAL - CNPJ"},
    {3107, u"ACAL - CEI"},
    {3204, u"Pagamento de Débito - DEBCAD (Preenchimento exclusivo pelo INSS)"},
    {4006, u"Pagamento de Parcelamento - DEBCAD (Preenchimento exclusivo pelo INSS)"},
    {4103, u"Pagamento de Parcelamento - CNPJ"},
    {4200, u"Pagamento de Parcelamento - Número do Título de Cobrança"},
    {4308, u"Pagamento de Débito - Número do Título de Cobrança"},
    {4316, u"Pagamento de Parcelamento - Órgãos do Poder Público - CNPJ"},
    {5037, u"Parcelamento Especial - Débitos Previdenciários - CNPJ"},
    {5045, u"Parcelamento Especial - Débitos Previdenciários - Órgãos do Poder Público - CNPJ"},
    {5053, u"Parcelamento Especial - Débitos de Outras Entidades - CNPJ"},
    {5061, u"Parcelamento Especial - Débitos Previdenciários Retidos - CNPJ"},
    {5088, u"Parcelamento Especial - Pagamento à Vista - CNPJ"},
    {5096, u"Parcelamento Especial - Pagamento à Vista - Órgãos do Poder Público - CNPJ"},
    {5100, u"Parcelamento Especial - Reparcelamento - CNPJ"},
    {5118, u"Parcelamento Especial - Reparcelamento - Órgãos do Poder Público - CNPJ"},
    {5126, u"Parcelamento Especial - Débitos Não Parcelados Anteriormente - CNPJ"},
    {5134, u"Parcelamento Especial - Saldo Remanescente de Parcelamentos Anteriores - CNPJ"},
    {6009, u"Pagamento de Dívida Ativa Débito - Referência (Preenchimento exclusivo pelo INSS)"},
    {6106,
     u"Pagamento de Dívida Ativa Parcelamento - Referência (Preenchimento exclusivo pelo "
     u"INSS)"},
    {6203,
     u"Pagamento de Dívida Ativa Acordo Judicial - Referência (Preenchimento exclusivo "
     u"pelo INSS)"},
    {6300,
     u"Pagamento de Dívida Ativa Amortização - Referência (Preenchimento exclusivo pelo "
     u"INSS)"},
    {6408, u"Pagamento de Dívida Ativa Débito - CNPJ"},
    {6432, u"Pagamento de Dívida Ativa Débito - CEI"},
    {6440, u"Pagamento de Dívida Ativa Débito - DEBCAD"},
    {6459, u"Pagamento de Dívida Ativa Débito - Número do Benefício"},
    {6467, u"Pagamento de Dívida Ativa Débito - NIT/PIS/PASEP"},
    {8001, u"Pagamento de Débito Administrativo - Referência (Preenchimento exclusivo pelo INSS)"},
    {8109,
     u"Pagamento de Parcelamento Administrativo - Referência (Preenchimento exclusivo pelo "
     u"INSS)"},
    {8133,
     u"Pagamento de Parcelamento Administrativo - Empregador Doméstico - Referência "
     u"(Preenchimento exclusivo pelo INSS)"},
    {8141,
     u"Pagamento de Parcelamento Administrativo - Órgãos do Poder Público - Referência "
     u"(Preenchimento exclusivo pelo INSS)"},
    {8150,
     u"Pagamento de Parcelamento Administrativo - Reparcelamento - Referência "
     u"(Preenchimento exclusivo pelo INSS)"},
    {8168,
     u"Pagamento de Parcelamento Administrativo - Contribuinte Individual - Referência "
     u"(Preenchimento exclusivo pelo INSS)"},
    {8176,
     u"Pagamento de Parcelamento Administrativo - Entidades Filantrópicas - Referência "
     u"(Preenchimento exclusivo pelo INSS)"},
    {8206,
     u"Pagamento de Débito Administrativo - Amortização - Referência (Preenchimento "
     u"exclusivo pelo INSS)"},
    {8257,
     u"Pagamento de Débito Administrativo - Acordo - Referência (Preenchimento exclusivo "
     u"pelo INSS)"},
    {9008, u"Devolução de Benefício Pago Indevidamente - Número do Benefício"},
    {9016, u"Devolução de Benefício Pago Indevidamente - Parcelamento - Número do Benefício"},
};

// A text literal of the program's own tables (no quote is doubled by anyone else).
QString literal(const QString& s) {
  // Doubling the quote keeps the text inside its literal: D'Oeste becomes 'D''Oeste'. The outer
  // quotes are added here, so the SQL template must not put its own around it.
  return QLatin1Char('\'') + QString(s).replace(QLatin1Char('\''), QStringLiteral("''")) +
         QLatin1Char('\'');
}

const QString kSemCodigoInss = QStringLiteral("Atenção! ") + QLatin1Char('\r') +
                               QStringLiteral("Código de Pagamento não localizado!");

// Brings description and key into line with the code now in the record. A code of 0 returns at
// once and leaves both fields as they are. Either way a DatabaseError is swallowed, so leaving the
// edit is not interrupted by a failed look-up.
void saidaInss(ContextoModalidade& c, SaidaCodigoInss tipo) {
  const qint64 codigo = inteiro(campo(c, "CODIGO_PARAMETRO_PAG_INSS"));
  if (codigo == 0) return;
  // The silent way looks up description and key separately through BuscaValor and writes whatever
  // comes back, with no message for an unknown code.
  if (tipo == SaidaCodigoInss::Silencioso) {
    try {
      const QString chave = QString::number(codigo);
      const QString tabela = QStringLiteral("ZORVA_RH.PARAMETRO_PAGAMENTO_INSS");
      poe(c, "DESCRICAO_PARAMETRO_PAG_INSS",
          BuscaValor(tabela, QStringLiteral("DESCRICAO"), QStringLiteral("CODIGO"), QString(),
                     chave)
              .toString());
      // A code without parameter leaves no key of another code behind.
      poe(c, "ID_PARAMETRO_PAGAMENTO_INSS",
          BuscaValor(tabela, QStringLiteral("ID_PARAMETRO_PAGAMENTO_INSS"),
                     QStringLiteral("CODIGO"), QString(), chave));
    } catch (const data::DatabaseError&) {
    }
    return;
  }
  // The warning way queries the session directly, so without one nothing is looked up or written.
  if (!c.sessao) return;
  try {
    // One query brings both columns, and the code is bound as $1 rather than put into the text.
    // Should several rows share a code, the first one returned is used.
    const data::Result r = c.sessao->exec(
        QStringLiteral("SELECT /*PRG #6018 */ ID_PARAMETRO_PAGAMENTO_INSS, DESCRICAO   FROM "
                       "ZORVA_RH.PARAMETRO_PAGAMENTO_INSS  WHERE CODIGO = $1"),
        {data::BoundValue{QVariant::fromValue(codigo)}});
    if (r.rowCount() > 0) {
      poe(c, "ID_PARAMETRO_PAGAMENTO_INSS", r.value(0, 0));
      poe(c, "DESCRICAO_PARAMETRO_PAG_INSS", r.text(0, 1));
    } else {
      // For an unknown code the message comes first, then key and description are set to null so
      // that those of the previous code do not remain. The typed code itself stays in the record.
      widgets::Dialogs::message(widgets::MsgIcon::Error, QString(), kSemCodigoInss);
      poe(c, "ID_PARAMETRO_PAGAMENTO_INSS", QVariant());
      poe(c, "DESCRICAO_PARAMETRO_PAG_INSS", QVariant());
    }
  } catch (const data::DatabaseError&) {
  }
}

// The global search dialog on `sql`: the value of column `resultado` of the chosen row,
// null when cancelled.
QVariant pesquisa(ContextoModalidade& c, const char* edit, const QString& sql, int resultado,
                  bool palavra) {
  // The focus moves to the edit before the dialog is looked for, so it moves even when no dialog
  // form exists and the result is null.
  if (c.tela) c.tela->setFoco(QString::fromLatin1(edit));
  TF_PesquisaGlobal* p = F_PesquisaGlobal;
  if (!p) return QVariant();
  p->LigaSessao();
  // The form is shared with other searches and keeps their settings, so the SQL, result column and
  // word-search flag are all set again before Open().
  p->Query->close();
  p->Query->setSql(sql);
  // Columns count from 1: with SQL_TipoDocUnb, 1 is "Código" and 3 is "Tipo documento".
  p->ResultField = resultado;
  p->WordSearch = palavra;
  return p->Open();
}

}  // namespace

// Each row gives the edit, its search button and what happens on an unknown code. Only DBEdit11 is
// silent; the others warn. Names are compared exactly, by SaidaCodigoPagamentoInss for the edit
// and CliqueCodigoPagamentoInss for the button, so a renamed control must be renamed here too.
const std::vector<EditCodigoInss>& editsCodigoInss() {
  static const std::vector<EditCodigoInss> t{
      {"DBEdit11", "SpeedButton9", SaidaCodigoInss::Silencioso},
      {"dbtCodigoPagamentoItau", "psqCodigoPagamentoItau", SaidaCodigoInss::Avisa},
      {"dbtCodigoPagamentoBradesco", "psqCodigoPagamentoBradesco", SaidaCodigoInss::Avisa},
      {"Edt_CodigoPagamentoSicoob", "SpBCodigoPagamentoSicoob", SaidaCodigoInss::Avisa},
      {"edtSofisaTributoCodPagamento", "btnSofisaTributoCodPagamento", SaidaCodigoInss::Avisa},
      {"edtBanrisulTributoCodPagamento", "btnBanrisulTributoCodPagamento", SaidaCodigoInss::Avisa},
  };
  return t;
}

// A code not in the table gives an empty string, which SQL_TipoDocUnb turns into an empty literal,
// so the code is still listed.
QString DescricaoCodigoGps(int codigo) {
  for (const Gps& g : kDescricoesGps)
    if (g.codigo == codigo) return QString::fromUtf16(g.descricao);
  return QString();
}

// Builds the list without a table: one SELECT of constants per code, joined by UNION ALL. The
// outer SELECT lets ORDER BY sort the whole union by the quoted column names, first by document
// type and then by code.
QString SQL_TipoDocUnb() {
  QStringList linhas;
  // The arg() calls run one after the other on the same text, so a description with % followed by
  // a digit would be taken for a placeholder. The "45% (Lei" in the table is not one, as a space
  // follows the sign. Code 2003 would give: SELECT 2003 AS "Código", 'Simples - CNPJ' AS
  // "Descrição", and then its document type.
  for (const titulos::CodigoGps& g : titulos::CodigosGps)
    linhas << QStringLiteral(
                  "SELECT %1 AS \"Código\", %2 AS \"Descrição\", '%3' AS \"Tipo "
                  "documento\" FROM dual")
                  .arg(g.codigo)
                  .arg(literal(DescricaoCodigoGps(g.codigo)))
                  .arg(QLatin1Char(g.tipoDocumento));
  return QStringLiteral("SELECT /*PRG #6018 */ * FROM (\n") +
         linhas.join(QStringLiteral("\nUNION ALL\n")) +
         QStringLiteral("\n) gps ORDER BY \"Tipo documento\", \"Código\"");
}

// The result tells whether the edit is one of the table's, not whether the code was found: an
// unknown code or a failed query also returns true.
bool SaidaCodigoPagamentoInss(ContextoModalidade& c, const QString& edit) {
  for (const EditCodigoInss& e : editsCodigoInss())
    if (edit == QLatin1String(e.edit)) {
      saidaInss(c, e.saida);
      return true;
    }
  return false;
}

// Returns true for a button of the table even when the search is cancelled, and false for any
// other button, so a caller can tell the two apart.
bool CliqueCodigoPagamentoInss(ContextoModalidade& c, const QString& botao) {
  for (const EditCodigoInss& e : editsCodigoInss()) {
    if (botao != QLatin1String(e.botao)) continue;
    // The statement has a :WordSearch parameter, hence the true passed for `palavra`; the GPS
    // searches have none and pass false. Result column 1 is the code.
    const QVariant codigo = pesquisa(
        c, e.edit,
        QStringLiteral("SELECT /*PRG #6018 */ codigo AS \"Código\", substr(descricao, 1, 250) AS "
                       "\"Descrição\"\n"
                       "  FROM ZORVA_RH.PARAMETRO_PAGAMENTO_INSS\n"
                       " WHERE upper(descricao) LIKE :WordSearch\n"
                       " ORDER BY codigo"),
        1, true);
    // The record's state is tested after the dialog closes, so the list can be consulted while
    // browsing, but the choice is then dropped.
    if (codigo.isNull() || !editando(c)) return true;
    // Must come before saidaInss, which takes the code from this field and not from the search
    // result. Writing it there and going through the same exit handling gives a picked code the
    // same description and key as a typed one.
    poe(c, "CODIGO_PARAMETRO_PAG_INSS", QVariant::fromValue(codigo.toLongLong()));
    saidaInss(c, e.saida);
    return true;
  }
  return false;
}

// These exit handlers pass their edit's name and ignore the result. A name missing from
// editsCodigoInss() would make the handler do nothing, without any message.
void dbtCodigoPagamentoItauExit(ContextoModalidade& c) {
  SaidaCodigoPagamentoInss(c, QStringLiteral("dbtCodigoPagamentoItau"));
}
void dbtCodigoPagamentoBradescoExit(ContextoModalidade& c) {
  SaidaCodigoPagamentoInss(c, QStringLiteral("dbtCodigoPagamentoBradesco"));
}
void Edt_CodigoPagamentoSicoobExit(ContextoModalidade& c) {
  SaidaCodigoPagamentoInss(c, QStringLiteral("Edt_CodigoPagamentoSicoob"));
}
void edtSofisaTributoCodPagamentoExit(ContextoModalidade& c) {
  SaidaCodigoPagamentoInss(c, QStringLiteral("edtSofisaTributoCodPagamento"));
}
void edtBanrisulTributoCodPagamentoExit(ContextoModalidade& c) {
  SaidaCodigoPagamentoInss(c, QStringLiteral("edtBanrisulTributoCodPagamento"));
}
// The silent row of the table: an unknown code gives no message here, but its description and key
// are still overwritten.
void DBEdit11Exit(ContextoModalidade& c) {
  SaidaCodigoPagamentoInss(c, QStringLiteral("DBEdit11"));
}

// Takes column 1 of the GPS list and stores it as text. Cancelling returns null and keeps the
// present code.
void psqCodPagGPSUnbClick(ContextoModalidade& c) {
  const QVariant v = pesquisa(c, "dbeCodReceitaUnb", SQL_TipoDocUnb(), 1, false);
  if (!v.isNull()) poe(c, "CODIGO_RECEITA_TRIBUTO", v.toString());
}

// Uses the same list as psqCodPagGPSUnbClick but takes column 3, the document type. The revenue
// code of the chosen row is not copied.
void psqTipoDocUnbClick(ContextoModalidade& c) {
  const QVariant v = pesquisa(c, "dbeTipoDocUnb", SQL_TipoDocUnb(), 3, false);
  if (!v.isNull()) poe(c, "TIPO_DOCUMENTO", v.toString());
}

// Lists the check boxes by name. The change itself is handled by PagamentoFgtsAlterado, which
// reads the PAGAMENTO_FGTS field and not a box.
const QStringList& caixasPagamentoFgts() {
  static const QStringList c{QStringLiteral("ckPagFGTSBB"), QStringLiteral("ckPagFGTSReal"),
                             QStringLiteral("CkBPgtoFGTSSicoob"), QStringLiteral("cxDBCheckBox1"),
                             QStringLiteral("cxDBCheckBox2")};
  return c;
}

void PagamentoFgtsAlterado(ContextoModalidade& c) {
  if (!editando(c)) return;
  // The contributor type is preset to 2 on a new record alone, when the field reads 1. In an
  // existing record the stored type is kept, and clearing the box does not undo the preset.
  if (c.registro->state() == data::DataSetState::Insert && inteiro(campo(c, "PAGAMENTO_FGTS")) == 1)
    poe(c, "TIPO_CONTRIBUINTE", 2);
  // Runs for ticking and unticking alike, after the preset, so the rule finds the new
  // TIPO_CONTRIBUINTE already in the record.
  c.run(c.AplicaModalidadeBanco);
}
// The three handlers do the same work, since the field is read from the record whichever box
// changed.
void cxDBCheckBox1PropertiesChange(ContextoModalidade& c) { PagamentoFgtsAlterado(c); }
void ckPagFGTSRealPropertiesChange(ContextoModalidade& c) { PagamentoFgtsAlterado(c); }
void CkBPgtoFGTSSicoobPropertiesChange(ContextoModalidade& c) { PagamentoFgtsAlterado(c); }

}  // namespace modalidade
