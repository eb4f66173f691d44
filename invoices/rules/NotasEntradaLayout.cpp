#include "invoices/rules/NotasEntradaLayout.h"

#include "platform/data/Session.h"

namespace {

bool eh(const QString& valor, const char* letra) { return valor == QLatin1String(letra); }

// The category rules, run at both moments on the layout being built.
void MostraFolders(LayoutNota& l, const EntradaLayout& e, const CategoriaLayout& c) {
  const bool devolucao = eh(e.descOrigem, "DEVOLUCAO");
  const bool fe = eh(e.origem, "F") || eh(e.origem, "E");

  // The transport panel and the complement group start hidden; the panel's inner
  // controls go back to the design so that no earlier category decides them.
  l.PnlTransportadoraVisivel = false;
  l.GroupBox2Visivel = false;
  l.PnlTransportadoraFilhos = EstadoFilhos::Projeto;
  l.DBLookupComboBox3Visivel = l.DBEdit52Visivel = l.DBEdit55Visivel = l.DBEdit17Visivel = true;

  // Name and tax flags of an active category the user may use; otherwise no name and
  // no flags (not those of the invoice shown before).
  if (e.emEdicao) {
    l.linha.gravaNomeCategoria = true;
    l.linha.nomeCategoria = c.ativaPermitida ? c.descricao : QString();
  }
  l.NotaTransferenciaIcms = c.ativaPermitida ? c.notaTransferenciaIcms : 0;
  l.PossuiRegimeEspecial = c.ativaPermitida ? c.possuiRegimeEspecial : 0;

  if (e.emEdicao) {
    l.linha.gravaImprimeNota = true;
    l.linha.imprimeNota = c.imprimeNotaDevolucao;
  }

  // Item pages. The description and livestock pages follow the origin alone (as the
  // show put them); the stock page follows the category.
  l.TabSheet4Visivel = devolucao;
  l.TabSheet7Visivel = !devolucao && fe && e.automatica == 0;
  l.TabSheet8Visivel = !devolucao && fe && e.automatica != 0;
  l.TabSheet2Visivel = !devolucao && (c.estoque == 1 || c.notaComplemento == 1) && !fe;

  // Complement group: transport panel and complement panel.
  l.GroupBox2Visivel = true;
  l.PnlComplementoVisivel = false;
  l.PnlComplementoAltura = 0;
  l.DBEdit51Visivel = true;
  if (fe) {
    l.PnlTransportadoraVisivel = true;
    l.DBEdit17Visivel = false;
    l.PnlTransportadoraFilhos = EstadoFilhos::SomenteLeitura;
  } else if (c.importacao == 1 || (c.registro88Grf == 1 && eh(e.origem, "M"))) {
    l.PnlTransportadoraVisivel = true;
    l.PnlTransportadoraFilhos = EstadoFilhos::Editaveis;
    l.PnlComplementoVisivel = true;
    l.PnlComplementoAltura = AlturaPnlComplemento;
    l.DBEdit51Visivel = c.importacao != 1;
  } else {
    l.GroupBox2Visivel = false;
    // Only when the user changes the category: opening an invoice (one received with
    // its carrier, plate and weights, say) must not wipe what it carries.
    if (e.emEdicao && e.momento == EntradaLayout::Momento::SaidaCategoria)
      l.linha.limpaTransporte = true;
  }

  // A freight category shows the freight mode alone.
  if (c.frete == 1 && !l.PnlTransportadoraVisivel) {
    l.GroupBox2Visivel = true;
    l.PnlTransportadoraVisivel = true;
    l.DBLookupComboBox3Visivel = true;
    l.DBEdit52Visivel = l.DBEdit55Visivel = l.DBEdit17Visivel = false;
    l.PnlTransportadoraFilhos = EstadoFilhos::SomenteLeitura;
  }

  l.TabSheet5Visivel = false;

  // Taxes page.
  l.TabSheet3Visivel = c.livroFiscal != 0 || c.contaDebito != 0;
  l.GrIcmsIpiVisivel = c.livroFiscal == 1;
  l.GrIcmsIpiAltura = (c.contaDebito == 1 && eh(e.origem, "M")) || fe || devolucao
                          ? AlturaGrIcmsIpiReduzida
                          : AlturaGrIcmsIpiProjeto;
  l.GrOutrosImpostosVisivel = c.contaDebito == 1 || fe || devolucao;

  // Commitment panel: by configuration, unless the category splits costs per item.
  l.pnlEmpenhoVisivel = e.utilizaObjetoCustoEntrada == 1 && c.objetoCustoItemNotaEntrada != 1;

  // Party of the invoice.
  if (devolucao || c.devolucao == 1) {
    l.Label1Caption = QStringLiteral("Cliente");
    l.DBEdit1Campo = QStringLiteral("CGC_CLIENTE");
    l.RazaoSocialCampo = QStringLiteral("RAZAO_SOCIAL_CLIENTE");
    l.linha.limpaCgcFornecedor = true;
  } else {
    l.Label1Caption = QStringLiteral("Fornecedor");
    l.DBEdit1Campo = QStringLiteral("CGC_FORNECEDOR");
    l.RazaoSocialCampo = QStringLiteral("RAZAO_SOCIAL_FORNECEDOR");
    l.linha.limpaCgcCliente = true;
  }

  // Service or freight view of the stock items.
  const bool outrasItens = l.TabSheet7Visivel || l.TabSheet8Visivel;
  if ((c.servicos == 1 && !outrasItens) || (c.frete == 1 && !outrasItens && !l.TabSheet4Visivel)) {
    l.TabSheet10Visivel = true;
    l.TabSheet2Visivel = false;
  } else {
    l.TabSheet10Visivel = false;
  }
}

void ValidaUfDestino(LayoutNota& l, const EntradaLayout& e, const CategoriaLayout& c) {
  l.RealizaApontamentoRetornoNotaRemessa = c.realizarApontamentoRetRem;
  l.DBLookupComboBox1Visivel = c.frete == 1;
  l.QUfDestinoAberto = c.frete == 1;
  if (c.frete != 1 && e.emEdicao) l.linha.limpaUfDestino = true;
}

// The steps of the show that decide the layout, in their order.
LayoutNota Exibicao(const EntradaLayout& e, const CategoriaLayout& c) {
  const bool devolucao = eh(e.descOrigem, "DEVOLUCAO");
  const bool fe = eh(e.origem, "F") || eh(e.origem, "E");
  LayoutNota l;

  l.DBEdit48Habilitado = false;
  l.B_SairHabilitado = true;

  // Document and complement number of the header panel.
  if (e.documentoNotaEntrada == 1) {
    l.DBEdit25Visivel = true;
    l.DBEdit25Left = 240;
    l.DBEdit25TabOrder = 3;
    l.Label29Left = 265;
    l.DBEdit30Left = 331;
    l.DBEdit30TabOrder = 4;
  } else {
    l.DBEdit25Visivel = false;
    l.Label29Left = 177;
    l.DBEdit30Left = 240;
    l.DBEdit30TabOrder = 3;
    l.DBEdit25Left = 331;
    l.DBEdit25TabOrder = 4;
  }
  l.DBEdit30Visivel = l.Label29Visivel = e.visualizaNumeroComplemento == 1;

  l.Panel3Habilitado = !eh(e.origem, "R");

  // Item page of the invoice and the supplies flag.
  if (!devolucao) {
    l.TabSheet4Visivel = false;
    if (!fe) {
      l.TabSheet2Visivel = true;
      l.GroupBox2Visivel = true;
      l.PnlComplementoVisivel = true;
      l.PnlComplementoAltura = AlturaPnlComplemento;
      l.TabSheet7Visivel = l.TabSheet8Visivel = false;
      l.NotaSuprimento = 1;
      l.AbreItens = QueryItens::Nenhuma;
    } else {
      l.TabSheet2Visivel = false;
      l.TabSheet8Visivel = e.automatica != 0;
      l.TabSheet7Visivel = e.automatica == 0;
      l.AbreItens = e.automatica != 0 ? QueryItens::ItemEspecieNota : QueryItens::ItemNotaServico;
      l.NotaSuprimento = 0;
    }
  } else {
    l.TabSheet2Visivel = l.TabSheet7Visivel = l.TabSheet8Visivel = false;
    l.TabSheet4Visivel = true;
    l.AbreItens = QueryItens::ItemDevolucao;
    l.NotaSuprimento = 0;
  }
  const bool operaOutros = !devolucao;
  l.b_adiciona_outros_impostosHabilitado = l.b_del_tributacaoHabilitado = operaOutros;
  l.Adicionar1Habilitado = l.Excluir1Habilitado = operaOutros;
  l.AdicionaOutrosImpostosHabilitado = l.ExcluiOutrosImpostosHabilitado = operaOutros;

  MostraFolders(l, e, c);

  // Editability by origin. The rural property belongs to rural producers and
  // livestock entries; the totals can be changed with the right, or freely on the
  // invoices typed in, but never on an invoice with stock items, whose totals the
  // save recomputes from the items.
  l.Panel3Filhos = EstadoFilhos::Projeto;
  l.DBEdit32Habilitado = false;
  bool totais = e.alterarValorNota;
  if (fe) {
    l.DBEdit32Habilitado = true;
  } else if (eh(e.origem, "D")) {
    if (!eh(e.situacaoNfe, "A")) {
      l.Panel3Filhos = EstadoFilhos::Editaveis;
      l.GroupBox2Visivel = false;
    } else {
      // authorized NF-e: the values stay as issued, the totals too
      l.Panel3Filhos = EstadoFilhos::SomenteLeitura;
      totais = false;
    }
  } else if (!devolucao) {
    totais = true;
  }
  if (e.possuiItensEstoque) totais = false;
  l.DBEdit37Habilitado = l.DBEdit42Habilitado = totais;

  ValidaUfDestino(l, e, c);

  l.Label52Caption =
      e.planoContasUnificado == 1 ? QStringLiteral("Conta Contábil") : QStringLiteral("Empenho");

  // A customer return's other taxes are not typed in here.
  l.b_modifica_outros_impostosHabilitado = l.ModificaOutrosImpostosHabilitado = true;
  if (l.TabSheet4Visivel) {
    l.b_adiciona_outros_impostosHabilitado = false;
    l.b_modifica_outros_impostosHabilitado = false;
    l.ModificaOutrosImpostosHabilitado = false;
  }

  l.TabSheet9Visivel = eh(e.origem, "M") && e.dataSistemaCustoNe;

  // Distribution page.
  if (e.planoContasUnificado == 1) {
    l.Panel19Visivel = !l.TabSheet2Visivel;
    l.DBGrid9Coluna2Titulo = QStringLiteral("Conta Contábil");
    l.DBGrid9ContaVisivel = false;
  } else {
    l.Panel19Visivel = false;
    l.DBGrid9Coluna2Titulo = QStringLiteral("Empenho");
    l.DBGrid9ContaVisivel = true;
  }

  // Country of the company.
  const bool iva = e.codigoPaisEmpresa == 5860;
  l.PnlControleTimbradoVisivel = iva;
  l.GrIcmsIpiCaption = iva ? QStringLiteral("IVA") : QStringLiteral("ICMS/IPI/PIS/COFINS/ISS");
  l.DBGrid3IcmsTitulo = iva ? QStringLiteral("IVA") : QStringLiteral("ICMS");
  l.b_update_tributacaoHabilitado = l.Modificar1Habilitado = !iva;
  return l;
}

}  // namespace

QStringList ColunasTransporte() {
  return {QStringLiteral("CODIGO_MODALIDADE_TRANSPORTE"),
          QStringLiteral("SEQUENCIAL_TRANSPORTADORA"),
          QStringLiteral("PLACA_VEICULO"),
          QStringLiteral("UF_PLACA"),
          QStringLiteral("DESCRICAO_MODALIDADE_TRANSP"),
          QStringLiteral("RAZAO_SOCIAL_TRANSPORTADORA"),
          QStringLiteral("PESO_LIQUIDO"),
          QStringLiteral("PESO_BRUTO")};
}

LayoutNota DecideLayout(const EntradaLayout& e) {
  // A key without a category row lays out as a category with no flag set.
  const CategoriaLayout c = e.categoria.encontrada ? e.categoria : CategoriaLayout{};
  if (e.momento == EntradaLayout::Momento::Exibicao) return Exibicao(e, c);
  LayoutNota l = e.anterior;
  l.linha = AlteracoesLinhaLayout{};
  MostraFolders(l, e, c);
  ValidaUfDestino(l, e, c);
  return l;
}

CategoriaLayout LeCategoriaLayout(data::Session& db, const QVariant& sequencialCategoria) {
  CategoriaLayout c;
  bool ok = false;
  const double chave = sequencialCategoria.isNull() ? 0 : sequencialCategoria.toDouble(&ok);
  if (!ok) return c;
  const data::Result r = db.exec(
      QStringLiteral(
          "SELECT c.descricao, coalesce(c.ativa, 0),"
          "       CASE WHEN c.utiliza_permissao_usuario = 0"
          "              OR (c.utiliza_permissao_usuario = 1"
          "                  AND EXISTS (SELECT 1 FROM zorva_mat.categoria_entrada_usuario u"
          "                               WHERE u.sequencial_categoria_entrada = "
          "c.sequencial_categoria_entrada"
          "                                 AND u.usuario = zorva.usuario()))"
          "            THEN 1 ELSE 0 END,"
          "       coalesce(c.nota_transferencia_icms, 0), coalesce(c.possui_regime_especial, 0),"
          "       coalesce(c.servicos, 0), coalesce(c.frete, 0), coalesce(c.estoque, 0),"
          "       coalesce(c.livro_fiscal, 0), coalesce(c.conta_debito, 0),"
          "       coalesce(c.objeto_custo_item_nota_entrada, 0), coalesce(c.devolucao, 0),"
          "       coalesce(c.imprime_nota_devolucao, 0), coalesce(c.registro_88_grf, 0),"
          "       coalesce(c.importacao, 0), coalesce(c.nota_complemento, 0),"
          "       coalesce(c.informar_equipamento_item, 0), "
          "coalesce(c.realizar_apontamento_ret_rem, 0)"
          "  FROM zorva_mat.categoria_nota_entrada c"
          " WHERE c.sequencial_categoria_entrada = $1"),
      {data::BoundValue{QVariant(chave)}});
  if (r.rowCount() == 0) return c;
  int col = 0;
  const auto inteiro = [&] { return r.value(0, col++).toInt(); };
  c.encontrada = true;
  c.descricao = r.text(0, col++);
  c.ativa = inteiro() == 1;
  c.permitida = inteiro() == 1;
  c.ativaPermitida = c.ativa && c.permitida;
  c.notaTransferenciaIcms = inteiro();
  c.possuiRegimeEspecial = inteiro();
  c.servicos = inteiro();
  c.frete = inteiro();
  c.estoque = inteiro();
  c.livroFiscal = inteiro();
  c.contaDebito = inteiro();
  c.objetoCustoItemNotaEntrada = inteiro();
  c.devolucao = inteiro();
  c.imprimeNotaDevolucao = inteiro();
  c.registro88Grf = inteiro();
  c.importacao = inteiro();
  c.notaComplemento = inteiro();
  c.informarEquipamentoItem = inteiro();
  c.realizarApontamentoRetRem = inteiro();
  return c;
}

bool PossuiItensEstoque(data::Session& db, const QVariant& sequencialNota) {
  if (sequencialNota.isNull()) return false;
  const data::Result r = db.exec(
      QStringLiteral(
          "SELECT 1 FROM zorva_mat.item_entrada WHERE sequencial_nota_entrada = $1 LIMIT 1"),
      {data::BoundValue{sequencialNota}});
  return r.rowCount() > 0;
}

bool UsuarioAutorizadoAlterarNotas(data::Session& db) {
  const data::Result r =
      db.exec(QStringLiteral("SELECT f.alterar_valor_nota FROM zorva_rh.funcionario f"
                             " WHERE f.username = trim(zorva.usuario())"));
  return r.rowCount() > 0 && !r.isNull(0, 0) && r.value(0, 0).toInt() == 1;
}

void SetarNotaSuprimento(data::Session& db, int flag) {
  db.exec(QStringLiteral("SELECT pkg_nota_entrada.set_nota_suprimento($1::integer)"),
          {data::BoundValue{QVariant(flag)}});
}
