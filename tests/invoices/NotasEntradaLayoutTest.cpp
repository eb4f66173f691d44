/*
 * Checks the rules that decide what a purchase invoice form shows, enables and clears, and the
 * database reads that feed them. Most tests are tables: cat() builds a category from flag names,
 * nota() wraps it in an invoice state, DecideLayout turns that into a LayoutNota, and a loop
 * compares its members with the row. A decision is taken either when the invoice is shown or when
 * the user leaves the category field; the second builds on the layout passed in `anterior`, so
 * those tests must run a show first. The fixture tests at the end need PostgreSQL and read
 * category, user right and supplies flag through a Session sharing the test connection.
 */
#include <gtest/gtest.h>

#include <libpq-fe.h>

#include <QHash>
#include <QStringList>

#include "tests/support/TestDatabase.h"
#include "platform/data/Session.h"
#include "invoices/rules/NotasEntradaLayout.h"

namespace {

using testing_support::TestDatabase;

// A found, active category the user may use, with the flags named in `flags`
// ("estoque servicos=2": estoque = 1, servicos = 2), the others 0.
CategoriaLayout cat(const QString& flags = {}) {
  // Maps each flag name to a pointer to the member it sets, so that a table row can name its flags
  // in a string. It is static and therefore built on the first call only. A new flag of
  // CategoriaLayout needs an entry here before a test can use it through cat().
  static const QHash<QString, int CategoriaLayout::*> membros = {
      {"notaTransferenciaIcms", &CategoriaLayout::notaTransferenciaIcms},
      {"possuiRegimeEspecial", &CategoriaLayout::possuiRegimeEspecial},
      {"servicos", &CategoriaLayout::servicos},
      {"frete", &CategoriaLayout::frete},
      {"estoque", &CategoriaLayout::estoque},
      {"livroFiscal", &CategoriaLayout::livroFiscal},
      {"contaDebito", &CategoriaLayout::contaDebito},
      {"objetoCustoItemNotaEntrada", &CategoriaLayout::objetoCustoItemNotaEntrada},
      {"devolucao", &CategoriaLayout::devolucao},
      {"imprimeNotaDevolucao", &CategoriaLayout::imprimeNotaDevolucao},
      {"registro88Grf", &CategoriaLayout::registro88Grf},
      {"importacao", &CategoriaLayout::importacao},
      {"notaComplemento", &CategoriaLayout::notaComplemento},
      {"informarEquipamentoItem", &CategoriaLayout::informarEquipamentoItem},
      {"realizarApontamentoRetRem", &CategoriaLayout::realizarApontamentoRetRem},
  };
  CategoriaLayout c;
  c.encontrada = true;
  c.ativaPermitida = true;
  c.descricao = QStringLiteral("COMPRAS DIVERSAS");
  // An empty `flags` gives no parts at all because of SkipEmptyParts, so cat() returns a category
  // that is found and permitted but has no flag set by name.
  for (const QString& f : flags.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
    const QStringList nv = f.split(QLatin1Char('='));
    const auto m = membros.find(nv[0]);
    // A misspelt flag fails the test instead of leaving the member unset and letting a row pass
    // for the wrong reason. ADD_FAILURE does not stop the function, so the `continue` is what
    // keeps the end iterator from being dereferenced below.
    if (m == membros.end()) {
      ADD_FAILURE() << "unknown flag " << nv[0].toStdString();
      continue;
    }
    // Here `*m` is the pointer to member and `c.*` applies it to this category. "servicos=2"
    // splits into two parts and stores 2; a bare "servicos" has one part and stores 1.
    c.*(*m) = nv.size() > 1 ? nv[1].toInt() : 1;
  }
  return c;
}

// Builds an invoice being edited, in the moment that EntradaLayout starts with, which the tests
// treat as the show. A customer return is told by the text "DEVOLUCAO" in descOrigem, not by a
// flag of its own. Country 55 keeps the ICMS captions; a test that wants the IVA ones sets 5860
// itself.
EntradaLayout nota(const char* origem, CategoriaLayout c, bool devolucao = false) {
  EntradaLayout e;
  e.origem = QString::fromLatin1(origem);
  e.descOrigem = devolucao ? QStringLiteral("DEVOLUCAO") : QString();
  e.emEdicao = true;
  e.categoria = c;
  e.codigoPaisEmpresa = 55;
  return e;
}

TEST(NotasEntradaLayout, ItemPageFollowsOriginReturnLivestockAndCategory) {
  // The values are distinct bits, so that one int holds any set of visible pages: a return with a
  // service category is Devolucao | Servico, 8 + 16 = 24.
  enum P { Nenhuma = 0, Estoque = 1, Descricao = 2, Especie = 4, Devolucao = 8, Servico = 16 };
  // For origins F and E `automatica` picks the page: 0 gives the description page, 1 and 2 the
  // species page. A customer return comes before that, as the F row with automatica 1 still
  // expects the return page. On a return, services add their own page but freight does not. Only
  // the value 1 makes a service category: "servicos=2 estoque" falls back to the stock page. The
  // supplies flag is 0 for F, E and returns.
  const struct {
    const char* origem;
    bool devolucao;
    int automatica;
    CategoriaLayout c;
    int paginas;
    int suprimento;
    QueryItens abre;
  } casos[] = {
      {"M", false, 0, cat("estoque"), Estoque, 1, QueryItens::Nenhuma},
      {"D", false, 0, cat("estoque"), Estoque, 1, QueryItens::Nenhuma},
      {"R", false, 0, cat("notaComplemento"), Estoque, 1, QueryItens::Nenhuma},
      // neither stock nor complement: no stock page, still a supplies invoice
      {"M", false, 0, cat(), Nenhuma, 1, QueryItens::Nenhuma},
      // rural producer and livestock entry never show the stock page
      {"F", false, 0, cat("estoque"), Descricao, 0, QueryItens::ItemNotaServico},
      {"F", false, 1, cat("estoque"), Especie, 0, QueryItens::ItemEspecieNota},
      {"E", false, 0, cat(), Descricao, 0, QueryItens::ItemNotaServico},
      {"E", false, 2, cat(), Especie, 0, QueryItens::ItemEspecieNota},
      {"F", false, 0, cat("servicos"), Descricao, 0, QueryItens::ItemNotaServico},
      {"E", false, 1, cat("frete"), Especie, 0, QueryItens::ItemEspecieNota},
      // service or freight categories: the service view instead of the stock page
      {"M", false, 0, cat("servicos estoque"), Servico, 1, QueryItens::Nenhuma},
      {"M", false, 0, cat("servicos"), Servico, 1, QueryItens::Nenhuma},
      {"M", false, 0, cat("frete estoque"), Servico, 1, QueryItens::Nenhuma},
      {"M", false, 0, cat("servicos=2 estoque"), Estoque, 1, QueryItens::Nenhuma},
      // customer returns
      {"M", true, 0, cat("estoque"), Devolucao, 0, QueryItens::ItemDevolucao},
      {"F", true, 1, cat("estoque"), Devolucao, 0, QueryItens::ItemDevolucao},
      {"D", true, 0, cat("servicos"), Devolucao | Servico, 0, QueryItens::ItemDevolucao},
      {"D", true, 0, cat("frete"), Devolucao, 0, QueryItens::ItemDevolucao},
  };
  for (const auto& k : casos) {
    EntradaLayout e = nota(k.origem, k.c, k.devolucao);
    e.automatica = k.automatica;
    const LayoutNota l = DecideLayout(e);
    // Folds the five page members back into the bits of P. Comparing the whole set also catches a
    // page that shows when it should not, which checking only the expected page would miss.
    const int paginas = (l.TabSheet2Visivel ? Estoque : 0) | (l.TabSheet7Visivel ? Descricao : 0) |
                        (l.TabSheet8Visivel ? Especie : 0) | (l.TabSheet4Visivel ? Devolucao : 0) |
                        (l.TabSheet10Visivel ? Servico : 0);
    // All rows fail on the same EXPECT lines, so the trace is what tells which inputs were in use.
    SCOPED_TRACE(testing::Message() << k.origem << " devolucao " << k.devolucao << " automatica "
                                    << k.automatica << " servicos " << k.c.servicos << " frete "
                                    << k.c.frete << " estoque " << k.c.estoque);
    EXPECT_EQ(paginas, k.paginas);
    EXPECT_EQ(l.NotaSuprimento, k.suprimento);
    EXPECT_EQ(l.AbreItens, k.abre);
    // This page is hidden in every row, so it has no bit in P and is checked apart.
    EXPECT_FALSE(l.TabSheet5Visivel);
  }
}

TEST(NotasEntradaLayout, TaxesPageGroupsAndHeight) {
  const int R = AlturaGrIcmsIpiReduzida, P = AlturaGrIcmsIpiProjeto;
  // The other taxes group is expected when contaDebito is 1, on a customer return, or for origins
  // F and E. Wherever it shows, the ICMS/IPI group shrinks to the reduced height, except for
  // origins D and R. The members are decided even when the page itself is hidden: the E row with
  // both flags 0 has no page, yet expects the reduced height and the visible group.
  const struct {
    const char* origem;
    bool devolucao;
    int livro, conta;
    bool pagina, icms;
    int altura;
    bool outros;
  } casos[] = {
      {"M", false, 1, 0, true, true, P, false},  {"M", false, 1, 1, true, true, R, true},
      {"D", false, 1, 1, true, true, P, true},  // reduced only for typed-in invoices
      {"R", false, 1, 1, true, true, P, true},   {"F", false, 1, 0, true, true, R, true},
      {"E", false, 0, 0, false, false, R, true}, {"M", true, 1, 0, true, true, R, true},
      {"M", false, 0, 1, true, false, R, true},  {"M", false, 0, 0, false, false, P, false},
      {"M", false, 2, 0, true, false, P, false},  // non-zero shows the page, only 1 the group
      {"M", false, 0, 3, true, false, P, false},
  };
  for (const auto& k : casos) {
    // The numbers go through the flag string, so livro 2 and conta 0 become "livroFiscal=2
    // contaDebito=0". This lets the rows test values other than 0 and 1.
    const LayoutNota l = DecideLayout(nota(
        k.origem, cat(QStringLiteral("livroFiscal=%1 contaDebito=%2").arg(k.livro).arg(k.conta)),
        k.devolucao));
    SCOPED_TRACE(testing::Message() << k.origem << " devolucao " << k.devolucao << " livro "
                                    << k.livro << " conta " << k.conta);
    EXPECT_EQ(l.TabSheet3Visivel, k.pagina);
    EXPECT_EQ(l.GrIcmsIpiVisivel, k.icms);
    EXPECT_EQ(l.GrIcmsIpiAltura, k.altura);
    EXPECT_EQ(l.GrOutrosImpostosVisivel, k.outros);
  }
}

TEST(NotasEntradaLayout, TransportAndComplementByOriginAndCategory) {
  const auto RO = EstadoFilhos::SomenteLeitura, ED = EstadoFilhos::Editaveis,
             PJ = EstadoFilhos::Projeto;
  // Values expected after the category exit. Import, or registro88Grf on origin M, opens the panel
  // for editing with the complement at height 67; on origin R registro88Grf does not. Only import
  // hides the purchase order field. When freight and import meet, import wins and the panel fields
  // all show. Rows six and seven differ just in emEdicao: the columns are cleared while editing
  // and left alone otherwise.
  const struct {
    const char* origem;
    CategoriaLayout c;
    bool emEdicao;
    bool grupo, painel;
    EstadoFilhos filhos;
    bool modoFrete, transportadora, placa, modalidade;
    bool complemento;
    int altura;
    bool ordemCompra, limpa, ufDestino;
  } casos[] = {
      {"F", cat(), true, true, true, RO, true, true, true, false, false, 0, true, false, false},
      {"E", cat("frete"), true, true, true, RO, true, true, true, false, false, 0, true, false,
       true},
      {"M", cat("importacao"), true, true, true, ED, true, true, true, true, true, 67, false, false,
       false},
      {"R", cat("importacao"), true, true, true, ED, true, true, true, true, true, 67, false, false,
       false},
      {"M", cat("registro88Grf"), true, true, true, ED, true, true, true, true, true, 67, true,
       false, false},
      {"R", cat("registro88Grf"), true, false, false, PJ, true, true, true, true, false, 0, true,
       true, false},
      {"M", cat(), true, false, false, PJ, true, true, true, true, false, 0, true, true, false},
      {"M", cat(), false, false, false, PJ, true, true, true, true, false, 0, true, false, false},
      // a freight category shows the freight mode alone (the columns were cleared first)
      {"M", cat("frete"), true, true, true, RO, true, false, false, false, false, 0, true, true,
       true},
      {"M", cat("frete importacao"), true, true, true, ED, true, true, true, true, true, 67, false,
       false, true},
  };
  for (const auto& k : casos) {
    EntradaLayout e = nota(k.origem, k.c);
    e.emEdicao = k.emEdicao;
    // Shown, the invoice keeps its transport columns; the category exit clears them.
    EXPECT_FALSE(DecideLayout(e).linha.limpaTransporte);
    // The exit starts from the layout of a show, so this call has to come before `momento`
    // changes; after the change it would decide an exit on top of an empty previous layout.
    e.anterior = DecideLayout(e);
    e.momento = EntradaLayout::Momento::SaidaCategoria;
    const LayoutNota l = DecideLayout(e);
    SCOPED_TRACE(testing::Message()
                 << k.origem << " importacao " << k.c.importacao << " r88 " << k.c.registro88Grf
                 << " frete " << k.c.frete << " edicao " << k.emEdicao);
    EXPECT_EQ(l.GroupBox2Visivel, k.grupo);
    EXPECT_EQ(l.PnlTransportadoraVisivel, k.painel);
    EXPECT_EQ(l.PnlTransportadoraFilhos, k.filhos);
    EXPECT_EQ(l.DBLookupComboBox3Visivel, k.modoFrete);
    EXPECT_EQ(l.DBEdit52Visivel, k.transportadora);
    EXPECT_EQ(l.DBEdit55Visivel, k.placa);
    EXPECT_EQ(l.DBEdit17Visivel, k.modalidade);
    EXPECT_EQ(l.PnlComplementoVisivel, k.complemento);
    EXPECT_EQ(l.PnlComplementoAltura, k.altura);
    EXPECT_EQ(l.DBEdit51Visivel, k.ordemCompra);
    EXPECT_EQ(l.linha.limpaTransporte, k.limpa);
    EXPECT_EQ(l.DBLookupComboBox1Visivel, k.ufDestino);
    // The query behind the destination state list is open exactly when the list is visible, so
    // both share one expected value.
    EXPECT_EQ(l.QUfDestinoAberto, k.ufDestino);
    // The destination state is cleared when its field is hidden, but only while editing. A plain M
    // invoice being edited gives !false && true, so it is cleared; the same invoice just being
    // read keeps its value.
    EXPECT_EQ(l.linha.limpaUfDestino, !k.ufDestino && k.emEdicao);
  }
  // QStringList equality compares position by position, so this fixes the order of the transport
  // columns as well as their names.
  EXPECT_EQ(ColunasTransporte(),
            QStringList({"CODIGO_MODALIDADE_TRANSPORTE", "SEQUENCIAL_TRANSPORTADORA",
                         "PLACA_VEICULO", "UF_PLACA", "DESCRICAO_MODALIDADE_TRANSP",
                         "RAZAO_SOCIAL_TRANSPORTADORA", "PESO_LIQUIDO", "PESO_BRUTO"}));
}

TEST(NotasEntradaLayout, EditabilityByOriginSituationAndRight) {
  const auto PJ = EstadoFilhos::Projeto, ED = EstadoFilhos::Editaveis,
             RO = EstadoFilhos::SomenteLeitura;
  // Origin D is the one whose panel fields follow the invoice situation: editable with "" or "E",
  // read-only with "A", when the complement group also comes back. An R invoice in situation "A"
  // instead has the whole panel disabled. The property field belongs to origins F and E only. For
  // those two the totals need the user's right, while a plain M or R invoice allows them without
  // it.
  const struct {
    const char* origem;
    bool devolucao;
    const char* nfe;
    bool direito;
    bool painel;
    EstadoFilhos filhos;
    bool propriedade, totais, grupo;
    // The default lets the rows without stock items leave this value out. With items the totals
    // are locked in every row, even where the right is granted.
    bool itens = false;  // the invoice has stock items
  } casos[] = {
      {"M", false, "", false, true, PJ, false, true, true},
      {"M", false, "", true, true, PJ, false, true, true},
      {"R", false, "A", false, false, PJ, false, true, true},
      {"F", false, "", false, true, PJ, true, false, true},
      {"F", false, "", true, true, PJ, true, true, true},
      {"E", false, "", false, true, PJ, true, false, true},
      {"E", false, "", true, true, PJ, true, true, true},
      {"D", false, "", false, true, ED, false, false, false},
      {"D", false, "E", true, true, ED, false, true, false},
      {"D", false, "A", false, true, RO, false, false, true},
      {"D", false, "A", true, true, RO, false, false, true},
      {"D", true, "", true, true, ED, false, true, false},
      // a customer return of another origin: the totals only with the right
      {"M", true, "", false, true, PJ, false, false, true},
      {"M", true, "", true, true, PJ, false, true, true},
      // stock items: the save recomputes the totals, whatever the origin or the right
      {"M", false, "", true, true, PJ, false, false, true, true},
      {"F", false, "", true, true, PJ, true, false, true, true},
      {"D", false, "E", true, true, ED, false, false, false, true},
      {"M", true, "", true, true, PJ, false, false, true, true},
  };
  for (const auto& k : casos) {
    // the complement group is shown by the category, so that hiding it shows
    EntradaLayout e = nota(k.origem, cat("importacao"), k.devolucao);
    e.situacaoNfe = QString::fromLatin1(k.nfe);
    e.alterarValorNota = k.direito;
    e.possuiItensEstoque = k.itens;
    const LayoutNota l = DecideLayout(e);
    SCOPED_TRACE(testing::Message() << k.origem << " devolucao " << k.devolucao << " nfe " << k.nfe
                                    << " direito " << k.direito << " itens " << k.itens);
    EXPECT_EQ(l.Panel3Habilitado, k.painel);
    EXPECT_EQ(l.Panel3Filhos, k.filhos);
    EXPECT_EQ(l.DBEdit32Habilitado, k.propriedade);
    // Both totals fields follow the same rule, so a row holds one value for the two.
    EXPECT_EQ(l.DBEdit37Habilitado, k.totais);
    EXPECT_EQ(l.DBEdit42Habilitado, k.totais);
    EXPECT_EQ(l.GroupBox2Visivel, k.grupo);
    EXPECT_FALSE(l.DBEdit48Habilitado);
  }
}

TEST(NotasEntradaLayout, PartyAndOtherTaxCommandsOfCustomerReturns) {
  // A return can come from the invoice's origin description or from the category flag, and either
  // one turns the party into a customer. The third row, with the category flag alone, keeps the
  // two effects apart: it expects "Cliente" but leaves the other tax commands enabled.
  const struct {
    bool devolucao;
    int devolucaoCategoria;
    bool cliente;
  } casos[] = {{false, 0, false}, {true, 0, true}, {false, 1, true}, {true, 1, true}};
  for (const auto& k : casos) {
    const LayoutNota l = DecideLayout(
        nota("M", cat(QStringLiteral("devolucao=%1").arg(k.devolucaoCategoria)), k.devolucao));
    SCOPED_TRACE(testing::Message()
                 << "devolucao " << k.devolucao << " categoria " << k.devolucaoCategoria);
    EXPECT_EQ(l.Label1Caption, k.cliente ? "Cliente" : "Fornecedor");
    EXPECT_EQ(l.DBEdit1Campo, k.cliente ? "CGC_CLIENTE" : "CGC_FORNECEDOR");
    EXPECT_EQ(l.RazaoSocialCampo, k.cliente ? "RAZAO_SOCIAL_CLIENTE" : "RAZAO_SOCIAL_FORNECEDOR");
    // The tax number of the side not in use is the one cleared, so exactly one of these two is
    // true in each row. Both true would wipe the party of the invoice being edited.
    EXPECT_EQ(l.linha.limpaCgcFornecedor, k.cliente);
    EXPECT_EQ(l.linha.limpaCgcCliente, !k.cliente);
    // only the return of a customer (not its category) locks the other-tax commands
    const bool livre = !k.devolucao;
    EXPECT_EQ(l.b_adiciona_outros_impostosHabilitado, livre);
    EXPECT_EQ(l.b_modifica_outros_impostosHabilitado, livre);
    EXPECT_EQ(l.b_del_tributacaoHabilitado, livre);
    EXPECT_EQ(l.AdicionaOutrosImpostosHabilitado, livre);
    EXPECT_EQ(l.ModificaOutrosImpostosHabilitado, livre);
    EXPECT_EQ(l.ExcluiOutrosImpostosHabilitado, livre);
    EXPECT_EQ(l.Adicionar1Habilitado, livre);
    EXPECT_EQ(l.Excluir1Habilitado, livre);
    EXPECT_TRUE(l.B_SairHabilitado);
  }
}

TEST(NotasEntradaLayout, ConfigurationCountryAndChartOfAccounts) {
  // document and complement number
  const struct {
    int documento, complemento;
    bool doc;
    int docLeft, docTab, labelLeft, complLeft, complTab;
    bool compl_;
  } campos[] = {
      {1, 1, true, 240, 3, 265, 331, 4, true},
      {1, 0, true, 240, 3, 265, 331, 4, false},
      {0, 1, false, 331, 4, 177, 240, 3, true},
      {2, 2, false, 331, 4, 177, 240, 3, false},
  };
  // The two fields trade places. With the document number visible it sits at 240 with tab order 3
  // and the complement at 331 with 4; without it the complement takes 240 and 3, so no gap is
  // left. The positions depend on `documento` alone, even when the complement is hidden. The last
  // row shows that 2 does not count as 1 for either setting.
  for (const auto& k : campos) {
    EntradaLayout e = nota("M", cat());
    e.documentoNotaEntrada = k.documento;
    e.visualizaNumeroComplemento = k.complemento;
    const LayoutNota l = DecideLayout(e);
    SCOPED_TRACE(testing::Message()
                 << "documento " << k.documento << " complemento " << k.complemento);
    EXPECT_EQ(l.DBEdit25Visivel, k.doc);
    EXPECT_EQ(l.DBEdit25Left, k.docLeft);
    EXPECT_EQ(l.DBEdit25TabOrder, k.docTab);
    EXPECT_EQ(l.Label29Left, k.labelLeft);
    EXPECT_EQ(l.DBEdit30Left, k.complLeft);
    EXPECT_EQ(l.DBEdit30TabOrder, k.complTab);
    EXPECT_EQ(l.DBEdit30Visivel, k.compl_);
    EXPECT_EQ(l.Label29Visivel, k.compl_);
  }

  // country
  for (const int pais : {5860, 55, 0}) {
    EntradaLayout e = nota("M", cat("livroFiscal"));
    e.codigoPaisEmpresa = pais;
    const LayoutNota l = DecideLayout(e);
    // Only 5860 switches to IVA; country 0, an unset code, behaves like 55. IVA also disables the
    // commands that change a tax line.
    const bool iva = pais == 5860;
    SCOPED_TRACE(pais);
    EXPECT_EQ(l.PnlControleTimbradoVisivel, iva);
    EXPECT_EQ(l.GrIcmsIpiCaption, iva ? "IVA" : "ICMS/IPI/PIS/COFINS/ISS");
    EXPECT_EQ(l.DBGrid3IcmsTitulo, iva ? "IVA" : "ICMS");
    EXPECT_EQ(l.b_update_tributacaoHabilitado, !iva);
    EXPECT_EQ(l.Modificar1Habilitado, !iva);
  }

  // chart of accounts, "Financeiro" page, commitment panel
  const struct {
    const char* origem;
    int plano;
    bool dataCusto;
    int objetoCusto, objetoCustoItem;
    bool financeiro, tabela;
    const char* titulo;
    bool empenho;
  } casos[] = {
      {"M", 1, true, 1, 0, true, false, "Conta Contábil", true},  // the stock page is shown
      {"F", 1, true, 1, 1, false, true, "Conta Contábil", false},
      {"M", 0, true, 0, 0, true, false, "Empenho", false},
      {"E", 0, false, 1, 0, false, false, "Empenho", true},
      {"M", 2, false, 2, 1, false, false, "Empenho", false},
      {"D", 1, true, 0, 1, false, false, "Conta Contábil", false},
  };
  // The commitment panel needs utilizaObjetoCustoEntrada equal to 1 and a category without
  // per-item cost objects, hence it is hidden in the second row. The "Financeiro" page needs
  // dataSistemaCustoNe, and even then F and D do not get it. Panel19 shows for the unified chart
  // only where the stock page is hidden: F has it, while M and D, which show stock, do not.
  for (const auto& k : casos) {
    EntradaLayout e =
        nota(k.origem,
             cat(QStringLiteral("estoque objetoCustoItemNotaEntrada=%1").arg(k.objetoCustoItem)));
    e.planoContasUnificado = k.plano;
    e.dataSistemaCustoNe = k.dataCusto;
    e.utilizaObjetoCustoEntrada = k.objetoCusto;
    const LayoutNota l = DecideLayout(e);
    SCOPED_TRACE(testing::Message() << k.origem << " plano " << k.plano << " data " << k.dataCusto);
    EXPECT_EQ(l.TabSheet9Visivel, k.financeiro);
    EXPECT_EQ(l.Panel19Visivel, k.tabela);
    EXPECT_EQ(l.Label52Caption, k.titulo);
    EXPECT_EQ(l.DBGrid9Coluna2Titulo, k.titulo);
    // The account column gives way only to the unified chart, plano 1. Plan 2 is treated like 0
    // here, as in the captions above.
    EXPECT_EQ(l.DBGrid9ContaVisivel, k.plano != 1);
    EXPECT_EQ(l.pnlEmpenhoVisivel, k.empenho);
  }
}

TEST(NotasEntradaLayout, CategoryNameFlagsAndRowChangesByStateAndPermission) {
  CategoriaLayout completa =
      cat("notaTransferenciaIcms possuiRegimeEspecial frete imprimeNotaDevolucao "
          "realizarApontamentoRetRem");
  completa.descricao = QStringLiteral("IMPORTAÇÃO");
  // The same category without permission, so any difference between the rows of one editing state
  // comes from ativaPermitida alone.
  CategoriaLayout restrita = completa;
  restrita.ativaPermitida = false;
  const struct {
    CategoriaLayout c;
    bool emEdicao;
    const char* nome;  // nullptr: the name is not written
    double flags;
  } casos[] = {
      {completa, true, "IMPORTAÇÃO", 1},
      {restrita, true, "", 0},
      {completa, false, nullptr, 1},
      {restrita, false, nullptr, 0},
  };
  for (const auto& k : casos) {
    EntradaLayout e = nota("M", k.c);
    e.emEdicao = k.emEdicao;
    const LayoutNota l = DecideLayout(e);
    SCOPED_TRACE(testing::Message()
                 << "permitida " << k.c.ativaPermitida << " edicao " << k.emEdicao);
    EXPECT_EQ(l.linha.gravaNomeCategoria, k.nome != nullptr);
    if (k.nome) {
      // The literal holds accented letters, which take two bytes each in UTF-8; fromLatin1, used
      // for the plain codes elsewhere, would turn each into two characters.
      EXPECT_EQ(l.linha.nomeCategoria, QString::fromUtf8(k.nome));
    }
    EXPECT_EQ(l.NotaTransferenciaIcms, k.flags);
    EXPECT_EQ(l.PossuiRegimeEspecial, k.flags);
    EXPECT_EQ(l.linha.gravaImprimeNota, k.emEdicao);
    // The print flag follows the category even when it is not permitted: the restricted row being
    // edited still expects 1.
    EXPECT_EQ(l.linha.imprimeNota, k.emEdicao ? 1 : 0);
    // an inactive or restricted category still drives the pages
    EXPECT_TRUE(l.TabSheet10Visivel);
    EXPECT_TRUE(l.DBLookupComboBox1Visivel);
    EXPECT_EQ(l.RealizaApontamentoRetornoNotaRemessa, 1);
  }
}

// A layout unlike any that a show gives: every member holds an odd value.
LayoutNota Avesso() {
  // Used as `anterior` to prove that a show sets every member itself: whatever it failed to set
  // would keep one of these values and break the equality with a layout decided from a clean
  // start. A member added to LayoutNota needs an odd value here too, or a leak of it goes
  // unnoticed.
  LayoutNota a;
  a.DBEdit48Habilitado = true;
  a.Label1Caption = a.DBEdit1Campo = a.RazaoSocialCampo = QStringLiteral("?");
  a.B_SairHabilitado = false;
  a.DBEdit25Visivel = a.Label29Visivel = a.DBEdit30Visivel = true;
  a.DBEdit25Left = a.Label29Left = a.DBEdit30Left = a.DBEdit25TabOrder = a.DBEdit30TabOrder = -1;
  a.DBEdit32Habilitado = a.PnlControleTimbradoVisivel = true;
  a.Panel3Habilitado = false;
  a.Panel3Filhos = a.PnlTransportadoraFilhos = EstadoFilhos::SomenteLeitura;
  a.DBEdit37Habilitado = a.DBEdit42Habilitado = false;
  a.pnlEmpenhoVisivel = a.GroupBox2Visivel = a.PnlTransportadoraVisivel = true;
  a.Label52Caption = QStringLiteral("?");
  a.DBLookupComboBox3Visivel = a.DBEdit52Visivel = a.DBEdit55Visivel = a.DBEdit17Visivel = false;
  a.PnlComplementoVisivel = true;
  a.PnlComplementoAltura = -1;
  a.DBEdit51Visivel = false;
  a.DBLookupComboBox1Visivel = true;
  a.TabSheet2Visivel = a.TabSheet3Visivel = a.TabSheet4Visivel = a.TabSheet5Visivel = true;
  a.TabSheet7Visivel = a.TabSheet8Visivel = a.TabSheet9Visivel = a.TabSheet10Visivel = true;
  a.GrIcmsIpiVisivel = a.GrOutrosImpostosVisivel = true;
  a.GrIcmsIpiAltura = -1;
  a.GrIcmsIpiCaption = a.DBGrid3IcmsTitulo = a.DBGrid9Coluna2Titulo = QStringLiteral("?");
  a.b_update_tributacaoHabilitado = a.Modificar1Habilitado = a.Adicionar1Habilitado = false;
  a.Excluir1Habilitado = a.b_adiciona_outros_impostosHabilitado = false;
  a.b_modifica_outros_impostosHabilitado = a.b_del_tributacaoHabilitado = false;
  a.AdicionaOutrosImpostosHabilitado = a.ModificaOutrosImpostosHabilitado = false;
  a.ExcluiOutrosImpostosHabilitado = false;
  a.Panel19Visivel = true;
  a.DBGrid9ContaVisivel = false;
  a.NotaSuprimento = -1;
  a.AbreItens = QueryItens::ItemDevolucao;
  a.QUfDestinoAberto = true;
  a.NotaTransferenciaIcms = a.PossuiRegimeEspecial = -1;
  a.RealizaApontamentoRetornoNotaRemessa = -1;
  // The row changes are switched on as well, because a request to clear columns carried over from
  // an earlier layout would empty data of the invoice now shown.
  a.linha.gravaNomeCategoria = a.linha.gravaImprimeNota = a.linha.limpaTransporte = true;
  a.linha.limpaCgcFornecedor = a.linha.limpaCgcCliente = a.linha.limpaUfDestino = true;
  a.linha.nomeCategoria = QStringLiteral("?");
  a.linha.imprimeNota = -1;
  return a;
}

TEST(NotasEntradaLayout, MissingCategoryLaysOutAsAllZeroWhateverCameBefore) {
  // flags left over in a category that has no row must not count
  CategoriaLayout sem = cat("servicos frete estoque livroFiscal importacao");
  // ativaPermitida stays true on purpose: a category without a row must count as neither permitted
  // nor flagged, whatever its other members say.
  sem.encontrada = false;
  sem.ativaPermitida = true;
  // The reference to compare with is a category that does exist but has nothing set. cat() fills
  // in a description and the permission, so both are taken back; otherwise the written name would
  // differ from that of the missing category.
  CategoriaLayout zero = cat();
  zero.descricao.clear();
  zero.ativaPermitida = false;

  for (const char* origem : {"M", "F", "D"}) {
    for (const bool devolucao : {false, true}) {
      SCOPED_TRACE(testing::Message() << origem << " devolucao " << devolucao);
      EntradaLayout e = nota(origem, sem, devolucao);
      // Only `e` gets the odd previous layout while `z` keeps the default one, so the equality
      // below tests two things at once: the missing category reads as zero and the show ignores
      // `anterior`.
      e.anterior = Avesso();
      EntradaLayout z = nota(origem, zero, devolucao);
      const LayoutNota l = DecideLayout(e);
      EXPECT_TRUE(l == DecideLayout(z));
      EXPECT_TRUE(l.linha.gravaNomeCategoria);
      EXPECT_EQ(l.linha.nomeCategoria, QString());
      EXPECT_FALSE(l.TabSheet3Visivel || l.TabSheet5Visivel || l.TabSheet10Visivel);
      // Origin F shows the transport panel with any category, so its absence can be checked only
      // for M and D. There the leftover import flag would open the panel if it were counted.
      if (QString::fromLatin1(origem) != QLatin1String("F")) {
        EXPECT_FALSE(l.PnlTransportadoraVisivel || l.GroupBox2Visivel);
        EXPECT_FALSE(l.linha.limpaTransporte);
      }

      e.momento = z.momento = EntradaLayout::Momento::SaidaCategoria;
      // An exit keeps what only the show decides, so here both sides need the same previous
      // layout; with the default one in `z` the kept members would differ although the category
      // rules agree.
      z.anterior = Avesso();
      EXPECT_TRUE(DecideLayout(e) == DecideLayout(z));
    }
  }

  // A show owes nothing to the layout applied before.
  EntradaLayout e = nota("M", cat("estoque"));
  const LayoutNota limpo = DecideLayout(e);
  e.anterior = Avesso();
  EXPECT_TRUE(DecideLayout(e) == limpo);
}

TEST(NotasEntradaLayout, LeavingTheCategoryRedoesOnlyTheCategoryRules) {
  // shown with an import category, with the unified chart and the right
  EntradaLayout e = nota("M", cat("estoque importacao"));
  e.planoContasUnificado = 1;
  e.utilizaObjetoCustoEntrada = 1;
  e.codigoPaisEmpresa = 5860;
  e.dataSistemaCustoNe = true;
  const LayoutNota exibida = DecideLayout(e);
  // These are assertions because the checks after the exit mean something only if the panel and
  // the stock page were visible beforehand, and Panel19 hidden.
  ASSERT_TRUE(exibida.PnlTransportadoraVisivel);
  ASSERT_TRUE(exibida.TabSheet2Visivel);
  ASSERT_FALSE(exibida.Panel19Visivel);

  // the user picks a service category with per-item cost objects, and neither import
  // nor register 88
  EntradaLayout s = e;
  s.momento = EntradaLayout::Momento::SaidaCategoria;
  s.anterior = exibida;
  // Each flag drives one change checked below: servicos swaps the stock page for the service page,
  // objetoCustoItemNotaEntrada hides the commitment panel and devolucao turns the party into a
  // customer. Having no import or freight flag closes the transport panel and the destination
  // state.
  s.categoria = cat("servicos objetoCustoItemNotaEntrada devolucao");
  s.planoContasUnificado = 0;  // show-only inputs are not read again
  s.codigoPaisEmpresa = 55;
  const LayoutNota l = DecideLayout(s);
  EXPECT_TRUE(l.linha.limpaTransporte);
  EXPECT_FALSE(l.PnlTransportadoraVisivel);
  EXPECT_FALSE(l.GroupBox2Visivel);
  EXPECT_TRUE(l.TabSheet10Visivel);
  EXPECT_FALSE(l.TabSheet2Visivel);
  EXPECT_FALSE(l.pnlEmpenhoVisivel);
  EXPECT_EQ(l.Label1Caption, "Cliente");
  EXPECT_TRUE(l.linha.limpaCgcFornecedor);
  EXPECT_TRUE(l.linha.limpaUfDestino);
  EXPECT_TRUE(l.linha.gravaNomeCategoria);
  // what only the show decides stays as the show left it
  EXPECT_FALSE(l.Panel19Visivel);
  // Had the exit read the changed inputs, plan 0 would give "Empenho" here and country 55 the ICMS
  // caption on the next line.
  EXPECT_EQ(l.Label52Caption, "Conta Contábil");
  EXPECT_EQ(l.GrIcmsIpiCaption, "IVA");
  EXPECT_TRUE(l.PnlControleTimbradoVisivel);
  EXPECT_EQ(l.NotaSuprimento, 1);
  EXPECT_TRUE(l.TabSheet9Visivel);

  // and back to a category without per-item cost objects: the commitment panel returns
  s.anterior = l;
  s.categoria = cat("estoque");
  // This second exit starts from the first one's layout, where the panel is hidden. It must come
  // back because `s` still carries utilizaObjetoCustoEntrada = 1 from the show, so the exit has to
  // decide the panel anew in both directions, not just hide it.
  const LayoutNota v = DecideLayout(s);
  EXPECT_TRUE(v.pnlEmpenhoVisivel);
  EXPECT_TRUE(v.TabSheet2Visivel);
  EXPECT_EQ(v.Label1Caption, "Fornecedor");
  EXPECT_FALSE(v.linha.limpaCgcFornecedor);
  EXPECT_TRUE(v.linha.limpaCgcCliente);
}

// ---- database reads ---------------------------------------------------------------

const char* const kCategorias = R"SQL(
INSERT INTO zorva_mat.categoria_nota_entrada
  (sequencial_categoria_entrada, descricao, ativa, utiliza_permissao_usuario, estoque, servicos, frete,
   livro_fiscal, conta_debito, objeto_custo_item_nota_entrada, devolucao, imprime_nota_devolucao,
   registro_88_grf, importacao, nota_complemento, informar_equipamento_item,
   realizar_apontamento_ret_rem, nota_transferencia_icms, possui_regime_especial) VALUES
  (98801, 'TODOS OS FLAGS', 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1),
  (98802, 'INATIVA', 0, 0, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
  (98803, 'RESTRITA AO USUARIO', 1, 1, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0),
  (98804, 'RESTRITA A OUTROS', 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
INSERT INTO zorva_mat.categoria_entrada_usuario (sequencial_categoria_entrada, usuario)
  SELECT 98803, zorva.usuario() UNION ALL SELECT 98804, 'OUTRO_USUARIO';
)SQL";

// Gives each test its own TestDatabase and lets the Session work on that same connection, so rows
// inserted through `db` are seen by the functions under test. `sessao` must let go of the
// connection in TearDown, while `db` is still alive; it is also declared after `db` and so
// destroyed before it.
class NotasEntradaLayoutBanco : public ::testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_DATABASE();
    db = std::make_unique<TestDatabase>();
    sessao.adopt(db->conn());
  }
  void TearDown() override { sessao.drop(); }
  std::unique_ptr<TestDatabase> db;
  data::Session sessao;
};

TEST_F(NotasEntradaLayoutBanco, CategoryRowActiveAndPermittedForTheUser) {
  // Of the two categories that ask for a user permission, 98803 is granted to the connected user
  // and 98804 to somebody else. 98802 is inactive and has null flags.
  ASSERT_TRUE(db->exec(QString::fromLatin1(kCategorias)));
  const struct {
    // The key is a QVariant and the rows pass it as a double, an int and numeric text, all of
    // which must find the category. A null key or the text "x" must give a category not found,
    // just like the unused number 98899.
    QVariant chave;
    bool encontrada, permitida;
    const char* descricao;
    int estoque, livro;
  } casos[] = {
      {98801.0, true, true, "TODOS OS FLAGS", 1, 1},
      {QVariant(98802), true, false, "INATIVA", 0, 0},  // null flags read as 0
      {QStringLiteral("98803"), true, true, "RESTRITA AO USUARIO", 0, 2},
      {98804.0, true, false, "RESTRITA A OUTROS", 0, 0},
      {98899.0, false, false, "", 0, 0},
      {QVariant(), false, false, "", 0, 0},
      {QStringLiteral("x"), false, false, "", 0, 0},
  };
  for (const auto& k : casos) {
    const CategoriaLayout c = LeCategoriaLayout(sessao, k.chave);
    SCOPED_TRACE(k.chave.toString().toStdString());
    EXPECT_EQ(c.encontrada, k.encontrada);
    EXPECT_EQ(c.ativaPermitida, k.permitida);
    EXPECT_EQ(c.descricao, QString::fromLatin1(k.descricao));
    EXPECT_EQ(c.estoque, k.estoque);
    EXPECT_EQ(c.livroFiscal, k.livro);
  }
  // The table above checks only estoque and livroFiscal. The other thirteen flags are read from
  // the category that has them all at 1, where a column left unread would show up as another
  // value.
  const CategoriaLayout t = LeCategoriaLayout(sessao, 98801.0);
  for (const int f :
       {t.notaTransferenciaIcms, t.possuiRegimeEspecial, t.servicos, t.frete, t.contaDebito,
        t.objetoCustoItemNotaEntrada, t.devolucao, t.imprimeNotaDevolucao, t.registro88Grf,
        t.importacao, t.notaComplemento, t.informarEquipamentoItem, t.realizarApontamentoRetRem})
    EXPECT_EQ(f, 1);
}

TEST_F(NotasEntradaLayoutBanco, RightToChangeTotalsAndSuppliesFlag) {
  EXPECT_FALSE(UsuarioAutorizadoAlterarNotas(sessao));  // no employee row
  // The other user's row holds the right, so a read that did not filter by the connected user
  // could find that 1 and grant it.
  ASSERT_TRUE(db->exec(QStringLiteral(
      "INSERT INTO zorva_rh.funcionario (codigo_funcionario, nome, username, alterar_valor_nota)"
      " VALUES (98801, 'OUTRO', 'OUTRO_USUARIO', 1),"
      "        (98802, 'EU', zorva.usuario(), NULL)")));
  EXPECT_FALSE(UsuarioAutorizadoAlterarNotas(sessao));  // null right
  // Only 1 grants the right; 2 does not. The value 1 comes last, so the answer has to change after
  // two refusals, which shows that the right is read again on each call.
  for (const int v : {0, 2, 1}) {
    ASSERT_TRUE(db->exec(QStringLiteral("UPDATE zorva_rh.funcionario SET alterar_valor_nota = %1"
                                        " WHERE codigo_funcionario = 98802")
                             .arg(v)));
    EXPECT_EQ(UsuarioAutorizadoAlterarNotas(sessao), v == 1) << v;
  }

  // Written through `sessao` and read back through `db`, which works on the same connection.
  // Setting 0 after 1 shows that the flag can be taken back and not just raised.
  for (const int flag : {1, 0}) {
    SetarNotaSuprimento(sessao, flag);
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT pkg_nota_entrada.get_nota_suprimento()")),
              QString::number(flag));
  }
}

}  // namespace
