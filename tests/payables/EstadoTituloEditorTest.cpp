// The payable-title editor's decisions without widgets: the origin group in both
// configurations, the control states of a show and the cleaning of the title number.
#include <gtest/gtest.h>

#include <functional>

#include "payables/rules/EstadoTituloEditor.h"
#include "payables/rules/RegrasTitulo.h"

using namespace titulos;

namespace {
// Position i of the text is origin item i, so "1101100" means items 2, 5 and 6 are off. A
// character other than '1' counts as off.
QVector<bool> bits(const char* s) {
  QVector<bool> v;
  for (; *s; ++s) v << (*s == '1');
  return v;
}
}  // namespace

// The eight-item list has "C" inserted at index 5, which moves "O" from 5 to 6 and "L" from 6 to
// 7. Code that works with item numbers must therefore ask for the index by configuration and not
// use a constant.
TEST(EstadoTituloEditor, OriginItemsInBothConfigurations) {
  const struct {
    bool academico;
    const char* codigos;
    int conversao, folha;
  } casos[] = {{false, "MTADPOL", 5, 6}, {true, "MTADPCOL", 6, 7}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.academico);
    EXPECT_EQ(codigosOrigem(c.academico).join(QString()), QString::fromLatin1(c.codigos));
    EXPECT_EQ(legendasOrigem(c.academico).value(c.conversao), QStringLiteral("Conversão"));
    EXPECT_EQ(legendasOrigem(c.academico).value(c.folha), QStringLiteral("Folha Pagamento"));
    EXPECT_EQ(indiceConversao(c.academico), c.conversao);
    EXPECT_EQ(indiceFolhaPagamento(c.academico), c.folha);
    // Code to index and index to code are checked in opposite directions, so the two lookups must
    // agree on the same numbering.
    EXPECT_EQ(indiceOrigem(QStringLiteral("O"), c.academico), c.conversao);
    EXPECT_EQ(codigoOrigem(c.folha, c.academico), QStringLiteral("L"));
  }
  // "C" exists in the eight-item list alone, so with seven items it has no index. An empty code
  // has none in either list.
  EXPECT_EQ(indiceOrigem(QStringLiteral("C"), false), -1);
  EXPECT_EQ(indiceOrigem(QString(), true), -1);
  // Eight items run from 0 to 7, so 8 is the first index past the end and gives an empty code.
  EXPECT_EQ(codigoOrigem(8, true), QString());
}

TEST(EstadoTituloEditor, DetachQuestionByItem) {
  // "Adiantamento" (2) and the items before it never ask; every later item asks only
  // with linked invoices, whichever configuration numbers it.
  for (bool academico : {false, true})
    for (int i = 0; i < codigosOrigem(academico).size(); ++i) {
      SCOPED_TRACE(QStringLiteral("%1 %2").arg(academico).arg(i).toStdString());
      // The limit of 2 can be a fixed number because "A" has index 2 in both lists; the extra item
      // comes later, at 5.
      EXPECT_EQ(perguntaDesvinculoNotas(i, true), i > 2);
      EXPECT_FALSE(perguntaDesvinculoNotas(i, false));
    }
}

// itensOrigemAposGravar changes the vector it is given and returns whether the group itself stays
// enabled. The two results are independent: a conversion title turns its own item on but returns
// false for the group.
TEST(EstadoTituloEditor, OriginItemsAfterASave) {
  const struct {
    const char* caso;
    QString origem;
    bool academico, listaExibida;
    const char* itens;
    bool grupo;
  } casos[] = {
      {"invoice title, seven items", "M", false, false, "1101100", true},
      {"invoice title, eight items: Acadêmico keeps its state", "M", true, false, "11011100", true},
      {"conversion title: the group goes, the item stays", "O", false, false, "1101110", false},
      {"other expenses, list hidden", "D", false, false, "1101100", true},
      {"other expenses, list shown: only itself", "D", false, true, "0001000", true},
      {"forecast, list shown, eight items: Folha Pagamento untouched", "P", true, true, "00010000",
       true},
      {"forecast, list shown, seven items", "P", false, true, "0001000", true},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    // The start state has the length of the configuration, so the expected text needs seven or
    // eight characters to match. For "M" with eight items, "11011100" leaves items 2, 6 and 7 off.
    QVector<bool> itens = itensOrigemIniciais(c.academico);
    EXPECT_FALSE(itens[IndiceAdiantamento]);
    EXPECT_EQ(itensOrigemAposGravar(itens, c.origem, c.academico, c.listaExibida), c.grupo);
    EXPECT_EQ(itens, bits(c.itens));
  }
}

TEST(EstadoTituloEditor, ControlStatesOfTheShow) {
  using Prep = std::function<void(EntradaEstadoEditor&)>;
  // Base input for a stored title being changed: origin "D", approval "N". A case must call it
  // before its own settings, since it would overwrite a mode, origin or approval set earlier.
  // Fields not set here keep the defaults of EntradaEstadoEditor.
  const auto alterando = [](EntradaEstadoEditor& e) {
    e.modo = ModoTitulo::Alterando;
    e.origem = QStringLiteral("D");
    e.situacaoAprovacao = QStringLiteral("N");
  };
  const struct {
    const char* caso;
    Prep prepara;
    QStringList habilitados, desabilitados;
    // A null pointer skips the item check. Cases that end in {} for this member get null as well.
    const char* itens;  // nothing: not checked
    // Visibility is compared in each case, also where it is not written out. The contract title is
    // the one case that hides Novo; the view-only cases disable B_Novo but leave it visible.
    bool novo = true;
  } casos[] = {
      {"new title: the identity fields and the group",
       [](EntradaEstadoEditor& e) { e.origem = QStringLiteral("D"); },
       {"RG_Origem", "DBEdit20", "b_Empresa", "DBEdit15", "DBEdit2", "DBEdit4", "DBEdit7",
        "b_parcela"},
       {"DBDateEdit1"},
       "1101100"},
      {"new title, eight items: Conversão is item 6",
       [](EntradaEstadoEditor& e) {
         e.origem = QStringLiteral("D");
         e.academico = true;
       },
       {},
       {},
       "11011100"},
      {"issue date of a new other-expenses title within its window",
       [](EntradaEstadoEditor& e) {
         // The first case has the same origin without this flag and expects DBDateEdit1 disabled,
         // so the flag alone opens the issue date.
         e.origem = QStringLiteral("D");
         e.dataEmissaoLiberada = true;
       },
       {"DBDateEdit1"},
       {}},
      {"approved title with approval control: of the identity only the number",
       [&](EntradaEstadoEditor& e) {
         // Approval status "A" replaces the "N" of the base input. It locks fields just in
         // combination with aprovacaoPagamento, as the later case with the control off shows.
         alterando(e);
         e.aprovacaoPagamento = true;
         e.situacaoAprovacao = QStringLiteral("A");
       },
       {"DBEdit1", "edmObservacao", "DBEdit8"},
       {"RG_Origem", "DBEdit15", "DBDateEdit2", "DBDateEdit3", "DBEdit7", "DBEdit2",
        "TirvelDBCalcEdit4", "DBComboBox1", "DBDateEdit4", "DBEdit20"},
       nullptr},
      {"seen title opened view-only: cost lines by ALTERAR_DISTRIBUICAO",
       [&](EntradaEstadoEditor& e) {
         // The title cannot be edited, yet the three cost-line buttons are open. In the plain
         // view-only case below, b_adiciona is closed.
         alterando(e);
         e.modo = ModoTitulo::Consultando;
         e.editavel = false;
         e.aprovacaoPagamento = true;
         e.situacaoAprovacao = QStringLiteral("V");
         e.alterarDistribuicao = true;
       },
       {"b_adiciona", "b_modifica", "b_exclui"},
       {"DBEdit13", "DBEdit7"},
       nullptr},
      {"approved forecast: species, dates, currency and value stay",
       [&](EntradaEstadoEditor& e) {
         // Same approval settings as the approved title above, but origin "P" lifts the locks:
         // DBEdit15, DBEdit7 and the date fields are closed there and open here.
         alterando(e);
         e.origem = QStringLiteral("P");
         e.aprovacaoPagamento = true;
         e.situacaoAprovacao = QStringLiteral("A");
         e.alterarDistribuicao = true;
       },
       {"RG_Origem", "DBEdit15", "DBDateEdit2", "DBDateEdit3", "DBEdit4", "DBEdit7", "b_adiciona"},
       {},
       nullptr},
      {"approved title, approval control off: nothing locked",
       [&](EntradaEstadoEditor& e) {
         alterando(e);
         e.situacaoAprovacao = QStringLiteral("A");
       },
       {"DBEdit15", "DBEdit7", "DBDateEdit2"},
       {},
       nullptr},
      {"view-only without the change right",
       [&](EntradaEstadoEditor& e) {
         // Reference for the next case, which differs by one right. b_parcela stays open although
         // the title cannot be edited.
         alterando(e);
         e.modo = ModoTitulo::Consultando;
         e.editavel = false;
       },
       {"b_parcela"},
       {"DBEdit13", "DBEdit4", "DBEdit8", "DBEdit10", "B_Novo", "Novo1", "DBEdit15", "DBEdit7",
        "DBEdit1", "DBDateEdit1", "b_adiciona"},
       nullptr},
      {"view-only with ALTERA_TITULO_PAGAR: the identity fields again",
       [&](EntradaEstadoEditor& e) {
         // The right reopens DBEdit15, DBEdit7 and DBEdit1 compared with the case above, but
         // DBEdit4, DBEdit8 and B_Novo remain closed.
         alterando(e);
         e.modo = ModoTitulo::Consultando;
         e.editavel = false;
         e.alteraTituloPagar = true;
       },
       {"DBEdit15", "DBEdit7", "DBEdit1", "DBDateEdit3"},
       {"DBEdit4", "DBEdit8", "B_Novo"},
       nullptr},
      {"title with payments keeps its currency",
       [&](EntradaEstadoEditor& e) {
         alterando(e);
         e.temPagamentos = true;
       },
       {"DBEdit7"},
       {"DBEdit4", "b_indice"},
       nullptr},
      {"conversion title: the whole group",
       [&](EntradaEstadoEditor& e) {
         // The group is closed as a whole while item 5 is on, giving "1101110". This agrees with
         // the item state expected after saving a conversion title.
         alterando(e);
         e.origem = QStringLiteral("O");
       },
       {},
       {"RG_Origem"},
       "1101110"},
      {"conversion title, eight items",
       [&](EntradaEstadoEditor& e) {
         // With eight items the conversion entry is index 6, so the bit that turns on moves one
         // place: "11011110".
         alterando(e);
         e.origem = QStringLiteral("O");
         e.academico = true;
       },
       {},
       {"RG_Origem"},
       "11011110"},
      {"payroll title: all but the electronic-payment observation",
       [&](EntradaEstadoEditor& e) {
         alterando(e);
         e.origem = QStringLiteral("L");
       },
       {"edmObservacaoPagEletronico"},
       {"DBEdit1", "DBEdit2", "DBEdit13", "DBEdit15", "DBEdit20", "DBEdit4", "DBEdit7", "DBEdit8",
        "DBEdit10", "dbEdtTaxaBoleto", "b_Banco", "DBDateEdit2", "DBDateEdit4", "edmObservacao",
        "DBComboBox1", "RG_Origem"},
       nullptr},
      {"advance title: group, supplier and installments",
       [&](EntradaEstadoEditor& e) {
         alterando(e);
         e.origem = QStringLiteral("A");
       },
       {"DBEdit7"},
       {"RG_Origem", "DBEdit2", "b_Fornecedor", "b_parcela"},
       nullptr},
      {"contract title: no Novo",
       [&](EntradaEstadoEditor& e) {
         // Novo is both disabled and hidden here, which needs the false at the end of the case.
         alterando(e);
         e.origem = QStringLiteral("T");
       },
       {"b_parcela"},
       {"B_Novo", "Novo1"},
       nullptr,
       false},
      {"invoice title: company and supplier fixed",
       [&](EntradaEstadoEditor& e) {
         alterando(e);
         e.origem = QStringLiteral("M");
       },
       {"DBEdit7", "DBEdit13"},
       {"DBEdit20", "b_Empresa", "DBEdit2", "b_Fornecedor"},
       "1101100"},
      {"invoice title with the user's collection place",
       [&](EntradaEstadoEditor& e) {
         // DBEdit13 is open in the invoice case above. The flag is the single difference in input,
         // so it accounts for the lock.
         alterando(e);
         e.origem = QStringLiteral("M");
         e.localCobrancaUsuario = true;
       },
       {},
       {"DBEdit13", "B_Local"},
       nullptr},
      {"changed from the list on screen: identity locked, other expenses only",
       [&](EntradaEstadoEditor& e) {
         // Just item 3, "D", stays on, and the group is closed too. Fields outside the locked
         // identity, such as DBEdit8, remain usable.
         alterando(e);
         e.listaExibida = true;
       },
       {"DBEdit8", "DBEdit13"},
       {"DBEdit20", "DBEdit15", "DBEdit1", "DBEdit2", "DBDateEdit2", "DBEdit4", "DBEdit7",
        "DBEdit11", "DBDateEdit4", "RG_Origem"},
       "0001000"},
      {"withheld tax: modification of lines, observations and occurrences",
       [&](EntradaEstadoEditor& e) {
         // Existing lines may be modified but not added or removed: b_modifica is open while
         // b_adiciona and b_exclui are closed.
         alterando(e);
         e.impostoRetido = true;
       },
       {"b_modifica", "SpeedButton2", "SpeedButton3", "edmObservacao", "TabSheet5",
        "b_add_ocorrencia", "b_del_ocorrencia"},
       {"b_adiciona", "b_exclui", "b_parcela"},
       nullptr},
      {"pending forecast, even of a withheld tax: main fields, only other expenses",
       [&](EntradaEstadoEditor& e) {
         // Origin "P" wins over the withheld-tax lock: b_adiciona, closed in the case above, is
         // open again. The item state is still narrowed to index 3.
         alterando(e);
         e.origem = QStringLiteral("P");
         e.impostoRetido = true;
       },
       {"DBDateEdit2", "DBDateEdit3", "DBEdit7", "DBEdit1", "DBEdit15", "B_Especie", "RG_Origem",
        "b_adiciona"},
       {},
       "0001000"},
      {"paid title, view-only: no installments",
       [&](EntradaEstadoEditor& e) {
         // The base input is not used, so the approval status keeps its default. The open-title
         // case below has the same settings without baixado and expects b_parcela enabled, which
         // ties the lock to payment and not to view mode.
         e.modo = ModoTitulo::Consultando;
         e.origem = QStringLiteral("D");
         e.editavel = false;
         e.baixado = true;
       },
       {},
       {"b_parcela"},
       nullptr},
      {"paid title, editable: no installments",
       [&](EntradaEstadoEditor& e) {
         alterando(e);
         e.baixado = true;
       },
       {"B_Novo"},
       {"b_parcela"},
       nullptr},
      {"open title, view-only: installments",
       [&](EntradaEstadoEditor& e) {
         e.modo = ModoTitulo::Consultando;
         e.origem = QStringLiteral("D");
         e.editavel = false;
       },
       {"b_parcela"},
       {},
       nullptr},
      {"METODO_C: local company one day ahead is locked",
       [&](EntradaEstadoEditor& e) {
         // situacaoGravada is a separate input from situacaoAprovacao, which the base leaves at
         // "N". With "V" recorded, the boundary lies between one day ahead, locked, and two days
         // ahead, free.
         alterando(e);
         e.metodoC = true;
         e.situacaoGravada = QStringLiteral("V");
         e.diasAteVencimento = 1;
       },
       {},
       {"DBEdit13", "B_Local"},
       nullptr},
      {"METODO_C: two days ahead frees it",
       [&](EntradaEstadoEditor& e) {
         alterando(e);
         e.metodoC = true;
         e.situacaoGravada = QStringLiteral("V");
         e.diasAteVencimento = 2;
       },
       {"DBEdit13", "B_Local"},
       {},
       nullptr},
      {"METODO_C: pending approval frees it",
       [&](EntradaEstadoEditor& e) {
         // A recorded "N" frees the field even at 0 days, where a recorded "V" is already locked
         // at 1, so the recorded status is weighed as well as the days.
         alterando(e);
         e.metodoC = true;
         e.situacaoGravada = QStringLiteral("N");
         e.diasAteVencimento = 0;
       },
       {"DBEdit13"},
       {},
       nullptr},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    // A fresh input for each case keeps settings from leaking into the next one.
    EntradaEstadoEditor e;
    c.prepara(e);
    const EstadoEditor r = estadoEditor(e);
    // The state is asked by control name through habilitadoEm and not read from the map, because a
    // control may have no entry of its own; the withheld-tax test below relies on that.
    for (const QString& n : c.habilitados) EXPECT_TRUE(r.habilitadoEm(n)) << n.toStdString();
    for (const QString& n : c.desabilitados) EXPECT_FALSE(r.habilitadoEm(n)) << n.toStdString();
    // Streaming or converting a null pointer would be invalid, so the item comparison runs just
    // for cases that give a text.
    if (c.itens) {
      EXPECT_EQ(r.itensOrigem, bits(c.itens));
    }
    EXPECT_EQ(r.novoVisivel, c.novo);
  }
}

// Looks at the stored maps directly, where the table test sees just the resolved answer. A locked
// control can come from its own entry or from the general lock, and this test tells the two apart.
TEST(EstadoTituloEditor, WithheldTaxLocksWhatTheEarlierStepsOpened) {
  EntradaEstadoEditor e;
  e.modo = ModoTitulo::Alterando;
  e.origem = QStringLiteral("D");
  e.impostoRetido = true;
  const EstadoEditor r = estadoEditor(e);
  EXPECT_TRUE(r.bloqueioGeral);
  // the general lock decides these: no later step names them again
  for (const char* n : {"DBEdit7", "DBEdit8", "DBEdit15", "RG_Origem", "SpeedButton1"}) {
    // An entry here would mean that a step named the control on its own and could override the
    // general lock.
    EXPECT_FALSE(r.habilitado.contains(QString::fromLatin1(n))) << n;
    EXPECT_FALSE(r.somenteLeitura.contains(QString::fromLatin1(n))) << n;
  }
  // The observation is an exception to the general lock: it must resolve to not read-only while
  // bloqueioGeral is true.
  EXPECT_FALSE(r.somenteLeituraEm(QStringLiteral("edmObservacao")));
}

TEST(EstadoTituloEditor, CaptionsAndPagesByData) {
  EntradaEstadoEditor e;
  e.origem = QStringLiteral("A");
  e.metodoC = true;
  e.temConversao = true;
  // The result is a snapshot. Changing the input later has no effect on it, so estadoEditor is
  // called again after the second set of values.
  EstadoEditor r = estadoEditor(e);
  EXPECT_EQ(r.legendaNotaEntrada, QStringLiteral("Compensação"));
  EXPECT_EQ(r.legendaEmissao, QStringLiteral("Movimento"));
  EXPECT_TRUE(r.visivelEm(QStringLiteral("p_Total")));
  EXPECT_TRUE(r.visivelEm(QStringLiteral("TabSheet6")));
  EXPECT_TRUE(r.visivelEm(QStringLiteral("tbs_Conversao")));
  // Origin "A" alone does not bring up this page; it stays hidden along with TabSheet7.
  EXPECT_FALSE(r.visivelEm(QStringLiteral("tabTitulosAdiantamento")));
  EXPECT_FALSE(r.visivelEm(QStringLiteral("TabSheet7")));
  EXPECT_FALSE(r.visivelEm(QStringLiteral("Panel12")));
  // The same input is reused, so temConversao is still true in the second half. What changes comes
  // from the new origin, metodoC being off and the two flags set below.
  e.origem = QStringLiteral("D");
  e.metodoC = false;
  e.planoContasUnificado = true;
  e.fechamentoCambio = true;
  r = estadoEditor(e);
  EXPECT_EQ(r.legendaNotaEntrada, QStringLiteral("Nota Entrada"));
  EXPECT_EQ(r.legendaEmissao, QStringLiteral("Emissão"));
  EXPECT_FALSE(r.visivelEm(QStringLiteral("p_Total")));
  EXPECT_FALSE(r.visivelEm(QStringLiteral("TabSheet6")));
  EXPECT_TRUE(r.visivelEm(QStringLiteral("Panel12")));
  EXPECT_TRUE(r.visivelEm(QStringLiteral("pnlFechamentoCambio")));
}

TEST(RegrasTitulo, TitleNumberCleaning) {
  // One mixed example: "$" becomes a dot, "Á" loses its accent, and "/" and "Ç" stay. Each
  // replacement is one character for one, so the length of the number does not change.
  EXPECT_EQ(limpaNumeroTitulo(QStringLiteral("NF$123/ÁÇ")), QStringLiteral("NF.123/AÇ"));
  const struct {
    const char* de;
    const char* para;
  } casos[] = {
      {"$@^`~ª´º", "........"},
      {"ÀÁÂÃÄ", "AAAAA"},
      {"ÈÉÊË", "EEEE"},
      {"ÌÍÎÏ", "IIII"},
      {"ÒÓÔÕÖ", "OOOOO"},
      {"ÙÚÛÜ", "UUUU"},
      {"àáâãä", "aaaaa"},
      {"èéêë", "eeee"},
      {"ìíîï", "iiii"},
      {"òóôõö", "ooooo"},
      {"ùúûü", "uuuu"},
      {"Çç-/ #Ññ°", "Çç-/ #Ññ°"},  // everything else stays
      {"", ""},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.de);
    // Accented letters take several bytes in the source literals, so both sides are decoded as
    // UTF-8 before comparison.
    EXPECT_EQ(limpaNumeroTitulo(QString::fromUtf8(c.de)), QString::fromUtf8(c.para));
  }
}

// One context is changed step by step, and each expectation depends on what earlier steps left
// set. Moving or removing a step can change the meaning of those after it.
TEST(RegrasTitulo, LockedFieldsOfAStoredTitle) {
  const auto tem = [](const QStringList& l, const char* c) {
    return l.contains(QString::fromLatin1(c));
  };
  ContextoBloqueio c;
  c.aprovacaoPagamento = true;
  c.situacaoAprovacao = QStringLiteral("A");
  c.origem = QStringLiteral("D");
  QStringList b = camposBloqueados(c);
  EXPECT_TRUE(tem(b, "VALOR") && tem(b, "CODIGO_FORNECEDOR") && tem(b, "CODIGO_EMPRESA") &&
              tem(b, "DATA_DESCONTO") && tem(b, "ORIGEM"));
  EXPECT_FALSE(tem(b, "NUMERO_TITULO"));  // the number stays free on an approved title
  // Replication takes the company out of the locked list of the same approved title. It stays set
  // for the rest of the test.
  c.replicacao = true;
  EXPECT_FALSE(tem(camposBloqueados(c), "CODIGO_EMPRESA"));
  c.origem = QStringLiteral("P");  // an approved forecast keeps its fields free
  EXPECT_TRUE(camposBloqueados(c).isEmpty());
  // Back to origin "D", so the empty list now comes from the approval status "N" and not from the
  // forecast exception.
  c.situacaoAprovacao = QStringLiteral("N");
  c.origem = QStringLiteral("D");
  EXPECT_TRUE(camposBloqueados(c).isEmpty());
  // The reverse pairing: status "A" without approval control locks nothing either.
  c.aprovacaoPagamento = false;
  c.situacaoAprovacao = QStringLiteral("A");
  EXPECT_TRUE(camposBloqueados(c).isEmpty());
  // Approval control is still off, so these locks come from the list alone. Unlike an approved
  // title, this one also locks its number.
  c.listaExibida = true;
  b = camposBloqueados(c);
  EXPECT_TRUE(tem(b, "NUMERO_TITULO") && tem(b, "NUMERO_TITULO_BANCO") && tem(b, "CODIGO_INDICE"));
  EXPECT_FALSE(tem(b, "MULTA"));
  c.listaExibida = false;
  c.temPagamentos = true;
  // Comparing the whole list proves that payments lock the currency index and nothing else.
  EXPECT_EQ(camposBloqueados(c), QStringList{QStringLiteral("CODIGO_INDICE")});

  const QHash<QString, QString> gravado{{"VALOR", "100.00"}, {"ORIGEM", "D"}};
  QHash<QString, QString> atual = gravado;
  // MULTA is new compared with the stored values, but the check looks just at the fields named in
  // its first argument, so the difference passes.
  atual.insert(QStringLiteral("MULTA"), QStringLiteral("2.00"));  // not locked
  EXPECT_FALSE(verificaCamposBloqueados({"VALOR", "ORIGEM"}, gravado, atual).has_value());
  // VALOR still equals its stored "100.00" while ORIGEM goes from "D" to "P". The check must pass
  // over the first name and report the second.
  atual.insert(QStringLiteral("ORIGEM"), QStringLiteral("P"));
  const auto r = verificaCamposBloqueados({"VALOR", "ORIGEM"}, gravado, atual);
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->campo, QStringLiteral("ORIGEM"));
  EXPECT_EQ(r->mensagem, QStringLiteral("Atenção! Este campo não pode ser alterado neste título!"));
}
