/*
 * Computes, from one set of facts about a title and its user, which controls of the editor are
 * enabled, read-only or visible and which origins can be picked. estadoEditor touches no widget:
 * it writes control names and flags into a result through the helper Estado, and a later write
 * replaces an earlier one. The order of its blocks is therefore the priority of its rules. The
 * origin functions translate between codes and positions in the group, and the same academic flag
 * must be passed to each of them.
 */
#include "payables/rules/EstadoTituloEditor.h"

#include <initializer_list>

namespace titulos {

// ---- origin group --------------------------------------------------------------------

QStringList codigosOrigem(bool academico) {
  // The place in this list is the item's index in the group. Without the academic item O is 5 and
  // L is 6; with it C takes 5, and O and L move to 6 and 7.
  QStringList c{QStringLiteral("M"), QStringLiteral("T"), QStringLiteral("A"), QStringLiteral("D"),
                QStringLiteral("P")};
  if (academico) c << QStringLiteral("C");
  c << QStringLiteral("O") << QStringLiteral("L");
  return c;
}

// Must keep the order and length of codigosOrigem, because a legend and its code are matched by
// position only.
QStringList legendasOrigem(bool academico) {
  QStringList l{QStringLiteral("Notas de Entradas"), QStringLiteral("Contratos"),
                QStringLiteral("Adiantamento"), QStringLiteral("Outras Despesas"),
                QStringLiteral("Previsões")};
  if (academico) l << QStringLiteral("Acadêmico");
  l << QStringLiteral("Conversão") << QStringLiteral("Folha Pagamento");
  return l;
}

// Returns -1 for an empty code and for one that is not in the list, such as C without the academic
// item.
int indiceOrigem(const QString& codigo, bool academico) {
  return codigo.isEmpty() ? -1 : int(codigosOrigem(academico).indexOf(codigo));
}

// An index outside the list, -1 included, gives an empty string, so no selection converts both
// ways.
QString codigoOrigem(int indice, bool academico) { return codigosOrigem(academico).value(indice); }

// Written out by hand, this and the next index must follow any change to the order in
// codigosOrigem.
int indiceConversao(bool academico) { return academico ? 6 : 5; }
int indiceFolhaPagamento(bool academico) { return academico ? 7 : 6; }

bool perguntaDesvinculoNotas(int indice, bool temNotas) {
  return indice > IndiceAdiantamento && temNotas;
}

QVector<bool> itensOrigemIniciais(bool academico) {
  QVector<bool> itens(int(codigosOrigem(academico).size()), true);
  itens[IndiceAdiantamento] = false;
  return itens;
}

// Acts only on origins D and P, and only with the list on screen. It also turns the forecast's own
// item off, so a forecast can move on to Outras Despesas but not back. The items are changed in
// place, and Outras Despesas is switched on even if it was off.
void restringeOrigemAvulso(QVector<bool>& itens, const QString& origem, bool listaExibida) {
  if (!listaExibida || (origem != QStringLiteral("D") && origem != QStringLiteral("P"))) return;
  for (int i : {0, 1, 2, 4, 5, 6})
    if (i < itens.size()) itens[i] = false;
  itens[IndiceOutrasDespesas] = true;
}

// The result is false for a conversion, the one origin whose own item is left as it was. The three
// items are switched off before the D and P restriction is applied.
bool itensOrigemAposGravar(QVector<bool>& itens, const QString& origem, bool academico,
                           bool listaExibida) {
  const bool conversao = origem == QStringLiteral("O");
  if (!conversao) itens[indiceConversao(academico)] = false;
  itens[indiceFolhaPagamento(academico)] = false;
  itens[IndiceAdiantamento] = false;
  restringeOrigemAvulso(itens, origem, listaExibida);
  return !conversao;
}

// ---- control states --------------------------------------------------------------------

namespace {

using Nomes = std::initializer_list<const char*>;

// Writes into the caller's result by reference, so that object must outlive it. Each setter
// inserts by control name and replaces what an earlier step stored. A control that no step names
// gets no entry at all.
class Estado {
 public:
  explicit Estado(EstadoEditor& r) : r_(r) {}
  void habilita(Nomes nomes, bool on) {
    for (const char* n : nomes) r_.habilitado.insert(QString::fromLatin1(n), on);
  }
  // The sense is opposite to habilita: true here means the user cannot type.
  void leitura(Nomes nomes, bool on) {
    for (const char* n : nomes) r_.somenteLeitura.insert(QString::fromLatin1(n), on);
  }
  void mostra(Nomes nomes, bool on) {
    for (const char* n : nomes) r_.visivel.insert(QString::fromLatin1(n), on);
  }
  bool habilitado(const char* n) const { return r_.habilitadoEm(QString::fromLatin1(n)); }
  // Company by the replication switch: typed and looked up only where data is replicated.
  void empresaPorReplicacao(bool replicacao) {
    // The edit field gets both flags, because enabled and read-only live in separate maps; the
    // button has only the first.
    habilita({"DBEdit20", "b_Empresa"}, replicacao);
    leitura({"DBEdit20"}, !replicacao);
  }
  // HabilitaControlesFilhos over the header and the tabs: what earlier steps set there
  // is overridden; the toolbar keeps its state.
  void bloqueiaTudo() {
    // Erases entries instead of setting them to false, leaving the general flag to speak for the
    // controls. Calls made afterwards therefore stand out as the exceptions, and calls made before
    // are lost. Visibility is not touched.
    r_.bloqueioGeral = true;
    for (auto* mapa : {&r_.habilitado, &r_.somenteLeitura})
      for (auto it = mapa->begin(); it != mapa->end();)
        it = daBarra(it.key()) ? std::next(it) : mapa->erase(it);
  }

 private:
  // The names whose entries survive the general block. A control added to the toolbar has to be
  // added here too, or its state is erased with the rest.
  static bool daBarra(const QString& n) {
    return n == QStringLiteral("B_Novo") || n == QStringLiteral("Novo1") ||
           n == QStringLiteral("b_parcela") || n == QStringLiteral("Adiciona1") ||
           n == QStringLiteral("Modifica1") || n == QStringLiteral("Exclui1");
  }
  EstadoEditor& r_;
};

bool origemComNota(const QString& o) {
  return o == QStringLiteral("M") || o == QStringLiteral("T") || o == QStringLiteral("A");
}

}  // namespace

// Each block may override the ones above it, so moving one changes the outcome. An approved
// invoice title, for example, has DBEdit4 disabled by the approval block and enabled again by the
// editable block, while DBEdit15 stays disabled because that block does not name it.
EstadoEditor estadoEditor(const EntradaEstadoEditor& e) {
  EstadoEditor r;
  Estado s(r);
  const bool inserindo = e.modo == ModoTitulo::Inserindo;
  const bool alterando = e.modo == ModoTitulo::Alterando;
  const bool editando = inserindo || alterando;
  const QString& o = e.origem;
  r.itensOrigem = itensOrigemIniciais(e.academico);
  r.legendaNotaEntrada =
      o == QStringLiteral("A") ? QStringLiteral("Compensação") : QStringLiteral("Nota Entrada");
  r.legendaEmissao = e.metodoC ? QStringLiteral("Movimento") : QStringLiteral("Emissão");
  s.mostra({"p_Total", "gbTipoBaixa"}, o == QStringLiteral("A"));
  s.mostra({"TabSheet7"}, e.temCancelamentoPagFor);

  // By state and approval.
  if (inserindo) {
    // Comes before the approval test, so approval has no say while a title is being inserted.
    s.habilita(
        {"RG_Origem", "DBEdit20", "b_Empresa", "DBEdit15", "B_Especie", "DBEdit2", "b_Fornecedor",
         "DBEdit4", "b_indice", "DBEdit1", "DBDateEdit2", "DBDateEdit3", "DBEdit7"},
        true);
    s.mostra({"TabSheet6"}, origemComNota(o));
  } else if (e.aprovacaoPagamento) {
    // A and V are treated alike here. What separates the branches is the origin: a forecast keeps
    // its main fields open, other titles lose them.
    const bool aprovadoOuVistado =
        e.situacaoAprovacao == QStringLiteral("A") || e.situacaoAprovacao == QStringLiteral("V");
    if (aprovadoOuVistado && o != QStringLiteral("P")) {
      s.habilita({"DBEdit13", "B_Local", "RG_Origem", "DBEdit15", "B_Especie", "DBDateEdit1",
                  "DBDateEdit2", "DBDateEdit3", "DBEdit4", "b_indice", "DBEdit7", "DBEdit2",
                  "b_Fornecedor", "TirvelDBCalcEdit4", "DBComboBox1", "DBDateEdit4"},
                 false);
      s.habilita({"DBEdit1"}, true);
      s.leitura({"edmObservacao", "edmObservacaoPagEletronico"}, false);
      s.mostra({"TabSheet6"}, true);
      s.empresaPorReplicacao(e.replicacao);
    } else if (aprovadoOuVistado) {
      s.habilita({"RG_Origem", "DBEdit15", "B_Especie", "DBEdit1", "DBDateEdit2", "DBDateEdit3",
                  "DBEdit4", "b_indice", "DBEdit7"},
                 true);
      s.mostra({"TabSheet6"}, false);
      s.empresaPorReplicacao(e.replicacao);
    } else {
      s.habilita({"RG_Origem", "DBEdit15", "B_Especie", "DBEdit1", "DBDateEdit2", "DBDateEdit3",
                  "DBEdit4", "b_indice", "DBEdit7", "DBEdit2", "b_Fornecedor", "TirvelDBCalcEdit4",
                  "DBComboBox1", "DBDateEdit4"},
                 true);
      s.mostra({"TabSheet6"}, origemComNota(o));
      s.empresaPorReplicacao(e.replicacao);
    }
    // An unset right changes nothing and leaves the result's default. The value is stored in r as
    // well, because the branch for titles that are not editable reads it from there; the editable
    // branch enables the three buttons regardless.
    if (aprovadoOuVistado && e.alterarDistribuicao) {
      s.habilita({"b_adiciona", "b_modifica", "b_exclui"}, *e.alterarDistribuicao);
      r.alteraDistribuicao = *e.alterarDistribuicao;
    }
  }

  // A title with an integration record may change its origin.
  if (e.integrado) s.habilita({"RG_Origem"}, true);

  // The opener's editable flag.
  if (e.editavel) {
    s.empresaPorReplicacao(e.replicacao);
    s.habilita({"DBEdit13", "B_Local"}, true);
    s.leitura({"RG_Origem"}, false);
    r.novoVisivel = true;
    s.habilita({"B_Novo",           "Novo1",
                "b_parcela",        "b_adiciona",
                "b_modifica",       "b_exclui",
                "Adiciona1",        "Modifica1",
                "Exclui1",          "DBEdit4",
                "dbMultaPerc",      "dbMoraPerc",
                "DBEdit12",         "DBEdit8",
                "DBEdit9",          "DBEdit16",
                "DBEdit10",         "DBEdit11",
                "DBEdit14",         "b_indice",
                "b_Banco",          "b_add_ocorrencia",
                "b_del_ocorrencia", "DBEdit1",
                "b_Matricula",      "dbEdtTaxaBoleto",
                "cxGridAnexosDBTV"},
               true);
    s.leitura({"edmObservacao", "edmObservacaoPagEletronico"}, false);
  } else {
    s.habilita({"DBEdit13", "B_Local"}, false);
    s.leitura({"RG_Origem"}, true);
    s.habilita({"b_parcela"}, true);
    s.habilita({"b_adiciona", "b_modifica", "b_exclui"}, r.alteraDistribuicao);
    s.habilita({"Novo1", "Adiciona1", "Modifica1", "Exclui1", "B_Novo", "DBEdit4", "dbMultaPerc",
                "dbMoraPerc", "DBEdit12", "DBEdit8", "DBEdit9", "DBEdit16", "DBEdit10", "DBEdit11",
                "DBEdit14", "b_indice", "b_Banco", "dbEdtTaxaBoleto"},
               false);
    s.empresaPorReplicacao(e.replicacao);
    // A title opened as not editable can still be changed in these fields when the user holds this
    // right. DBEdit1 is decided here, not by the approval block above.
    s.habilita(
        {"DBEdit15", "DBEdit2", "B_Especie", "b_Fornecedor", "DBDateEdit2", "DBDateEdit3",
         "DBEdit7", "TirvelDBCalcEdit4", "DBComboBox1", "DBDateEdit4", "DBEdit1", "b_Matricula"},
        e.alteraTituloPagar);
    if (e.alteraTituloPagar) {
      s.leitura({"edmObservacao"}, false);
      s.leitura({"edmObservacaoPagEletronico"}, true);
    } else {
      // Provisional: DBDateEdit1 is set once more near the end from dataEmissaoLiberada.
      s.habilita({"DBDateEdit1"}, false);
      s.leitura({"edmObservacao", "edmObservacaoPagEletronico"}, true);
    }
  }

  // "METODO_C": the local company by the integration record, the days to the due date,
  // the invoice's titles and the pending approval.
  if (e.metodoC && e.recnoGravado)
    s.habilita({"DBEdit13", "B_Local", "DBEdit2", "b_Fornecedor"}, true);
  // An unknown number of days counts as 0. With 1 day left the local company is closed, with 2 it
  // is open. The test below then opens it anyway for a title of the invoice or one stored with
  // situation N, so it has to come second.
  if (e.metodoC && editando) {
    if (e.recnoGravado)
      s.habilita({"DBEdit13", "B_Local"}, true);
    else if (alterando)
      s.habilita({"DBEdit13", "B_Local"}, e.diasAteVencimento.value_or(0) > 1);
    if (alterando && (e.tituloDaNota || e.situacaoGravada == QStringLiteral("N")))
      s.habilita({"DBEdit13", "B_Local"}, true);
  }

  // The currency of a title with payments does not change.
  if (s.habilitado("DBEdit4")) s.habilita({"DBEdit4", "b_indice"}, !e.temPagamentos);

  // Opens the company for a new title even where data is not replicated, which is why it follows
  // the replication switch. Origin M closes it again further down.
  if (inserindo) {
    s.habilita({"DBEdit20", "b_Empresa"}, true);
    s.leitura({"DBEdit20"}, false);
  }

  // The user's collection place of invoice titles is fixed.
  if (o == QStringLiteral("M")) s.habilita({"DBEdit13", "B_Local"}, !e.localCobrancaUsuario);

  s.mostra({"Panel12"}, e.planoContasUnificado);

  // Origin items.
  bool grupo = true;
  // A conversion keeps its item on but has the whole group disabled below; for other origins the
  // item cannot be picked.
  if (o == QStringLiteral("O"))
    grupo = false;
  else
    r.itensOrigem[indiceConversao(e.academico)] = false;
  if (editando) r.itensOrigem[indiceFolhaPagamento(e.academico)] = false;
  if (!grupo) s.habilita({"RG_Origem"}, false);

  // Payroll titles are locked but for the electronic-payment observation.
  if (o == QStringLiteral("L")) {
    // DBDateEdit1 is in the list, yet its final state comes from dataEmissaoLiberada near the end.
    s.habilita(
        {"DBEdit1",     "DBEdit2",       "DBEdit13",        "DBEdit15",          "DBEdit18",
         "DBEdit20",    "DBEdit4",       "DBEdit7",         "dbMultaPerc",       "dbMoraPerc",
         "DBEdit12",    "DBEdit8",       "DBEdit9",         "DBEdit14",          "DBEdit11",
         "DBEdit16",    "DBEdit10",      "dbEdtTaxaBoleto", "dbdtDocumento",     "B_Local",
         "b_Empresa",   "B_Especie",     "b_Fornecedor",    "B_Contrato",        "b_Matricula",
         "b_indice",    "b_Banco",       "DBDateEdit1",     "DBDateEdit2",       "DBDateEdit3",
         "DBDateEdit4", "edmObservacao", "DBComboBox1",     "TirvelDBCalcEdit4", "RG_Origem"},
        false);
    s.habilita({"edmObservacaoPagEletronico"}, true);
    s.leitura({"edmObservacaoPagEletronico"}, false);
  }

  s.mostra({"pnlFechamentoCambio"}, e.fechamentoCambio);
  r.itensOrigem[IndiceAdiantamento] = false;

  // An advance keeps its origin and supplier and gives no installments, even if the editable block
  // enabled these controls.
  if (o == QStringLiteral("A"))
    s.habilita({"RG_Origem", "DBEdit2", "b_Fornecedor", "b_parcela"}, false);

  // Follows the steps that switch single items off, and leaves them off apart from Outras
  // Despesas.
  restringeOrigemAvulso(r.itensOrigem, o, e.listaExibida);

  // A stored title changed from the list on screen keeps what identifies it.
  if (alterando && e.listaExibida)
    s.habilita({"DBEdit20", "b_Empresa", "DBEdit15", "B_Especie", "DBEdit1", "DBEdit2",
                "b_Fornecedor", "DBDateEdit2", "DBDateEdit3", "DBEdit4", "b_indice", "DBEdit7",
                "DBEdit11", "TirvelDBCalcEdit4", "DBDateEdit4", "RG_Origem"},
               false);

  // A title of a withheld tax: only cost-line and modality changes, modality deletes,
  // the observations and the occurrences stay usable.
  if (e.impostoRetido) {
    // Has to come first in this block, since it erases whatever was set before; the lines after it
    // are the exceptions.
    s.bloqueiaTudo();
    s.habilita({"b_modifica", "SpeedButton2", "SpeedButton3"}, true);
    // b_parcela belongs to the names the general block spares, so an earlier true would survive
    // without this line.
    s.habilita({"b_adiciona", "b_exclui", "b_parcela"}, false);
    s.habilita({"edmObservacao", "edmObservacaoPagEletronico", "TabSheet5", "b_add_ocorrencia",
                "b_del_ocorrencia"},
               true);
    s.leitura({"edmObservacao", "edmObservacaoPagEletronico"}, false);
  }

  // A pending forecast opened for change: its main fields again, and only "Outras
  // Despesas" among the other origins.
  if (alterando && o == QStringLiteral("P") &&
      (e.situacaoAprovacao == QStringLiteral("N") || e.situacaoAprovacao == QStringLiteral("V"))) {
    // Placed after the list lock and the withheld-tax block, so it wins over both. Read-only is
    // cleared as well, because an enabled field could still refuse typing.
    s.habilita({"DBDateEdit2", "DBDateEdit3", "DBEdit7", "DBEdit1", "DBEdit15", "B_Especie",
                "edmObservacao", "edmObservacaoPagEletronico", "b_adiciona", "b_modifica",
                "b_exclui", "RG_Origem"},
               true);
    s.leitura({"DBDateEdit2", "DBDateEdit3", "DBEdit7", "DBEdit1", "DBEdit15", "edmObservacao",
               "edmObservacaoPagEletronico"},
              false);
    // Passing true applies the restriction even when the list is not on screen.
    restringeOrigemAvulso(r.itensOrigem, o, true);
  }

  s.mostra({"tbs_Conversao"}, e.temConversao);
  s.mostra({"tabTitulosAdiantamento"}, e.temTitulosAdiantamento);

  if (o == QStringLiteral("T")) {
    // Overrides the editable block, which shows and enables the new-title controls for any origin.
    r.novoVisivel = false;
    s.habilita({"B_Novo", "Novo1"}, false);
  }

  // Comes after the insert and METODO_C steps, which may have enabled these controls; for an
  // invoice title they end up closed whatever the mode.
  if (o == QStringLiteral("M"))
    s.habilita({"DBEdit20", "b_Empresa", "DBEdit2", "b_Fornecedor"}, false);

  // Has the last word on this field for each title, payroll and withheld-tax ones included.
  s.habilita({"DBDateEdit1"}, e.dataEmissaoLiberada);
  // A paid title is no base for installments, whatever opened it.
  if (e.baixado) s.habilita({"b_parcela"}, false);
  return r;
}

}  // namespace titulos
