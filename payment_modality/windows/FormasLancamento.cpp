// Launch-form choices of the banks with fixed lists, the list-driven banks and the
// clearing house of Banrisul (and Safra).
#include "payment_modality/windows/FormasLancamento.h"

#include "platform/data/DataSet.h"
#include "platform/data/DatabaseError.h"
#include "platform/data/Query.h"
#include "platform/data/Session.h"
#include "frame/U_Datamodule_Library.h"
#include "payment_modality/windows/FormasLancamentoInterno.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/SilentAbort.h"

namespace modalidade {

namespace formas {

// True while the record is being edited or inserted. poe checks it before each write, so in any
// other state the choices below leave the record alone, though their screen calls still run.
bool editando(const ContextoModalidade& c) {
  const data::DataSetState s = c.registro->state();
  return s == data::DataSetState::Edit || s == data::DataSetState::Insert;
}

bool inserindo(const ContextoModalidade& c) {
  return c.registro->state() == data::DataSetState::Insert;
}

data::Field& campo(const ContextoModalidade& c, const char* nome) {
  return c.registro->fieldByName(QString::fromLatin1(nome));
}

// Null and empty text count alike, so a field cleared by limpa and one holding "" both read as
// empty.
bool vazio(const ContextoModalidade& c, const char* nome) {
  const data::Field& f = campo(c, nome);
  return f.isNull() || f.asString().isEmpty();
}

QString texto(const ContextoModalidade& c, const char* nome) { return campo(c, nome).asString(); }

double numero(const ContextoModalidade& c, const char* nome) { return campo(c, nome).asFloat(); }

namespace {

// Whether the field already holds the value a rule would write: writing it again would
// only mark the record as changed.
bool mesmoValor(const data::Field& f, const QVariant& v) {
  // Null and an empty QString both mean "no value" here, so writing either into a null field
  // counts as no change.
  const bool novoVazio = v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty());
  // Empty text equals null for String fields alone; a Memo holding "" goes on to the next test,
  // where a null value still counts as a change.
  if (f.isNull() || (f.asString().isEmpty() && f.dataType() == data::FieldType::String))
    return novoVazio;
  // The field holds something at this point, so an empty new value is a real change.
  if (novoVazio) return false;
  switch (f.dataType()) {
    case data::FieldType::Float:
    case data::FieldType::Integer:
    case data::FieldType::LargeInt: {
      bool ok = false;
      // Numbers are compared through their text because the rules pass codes as either text or
      // numbers: "33" against an Integer field holding 33 gives 33.0 == 33.0 and no write. Text
      // that does not parse counts as different, so the write goes ahead.
      const double d = v.toString().toDouble(&ok);
      return ok && d == f.asFloat();
    }
    case data::FieldType::String:
    case data::FieldType::Memo:
      // Text is compared exactly: "01" and "1" differ, so leading zeros are not lost to a false
      // match.
      return f.asString() == v.toString();
    default:
      return f.value() == v;
  }
}

}  // namespace

// The rules of this unit write fields through here. It drops the write outside edit and insert,
// and skips setValue when the value is already there, so repeating a choice does not mark the
// record as changed.
void poe(const ContextoModalidade& c, const char* nome, const QVariant& v) {
  if (!editando(c)) return;
  data::Field& f = campo(c, nome);
  if (!mesmoValor(f, v)) f.setValue(v);
}

void limpa(const ContextoModalidade& c, const char* nome) { poe(c, nome, QVariant()); }

// An entry without a field name is skipped, and one marked soInsercao is skipped on a stored
// record. A null valor clears the field instead of writing text.
void aplica(const ContextoModalidade& c, const Escrita& e) {
  if (!e.campo || (e.soInsercao && !inserindo(c))) return;
  poe(c, e.campo, e.valor ? QVariant(QString::fromLatin1(e.valor)) : QVariant());
}

void limpaInss(const ContextoModalidade& c) {
  limpa(c, "CODIGO_PARAMETRO_PAG_INSS");
  limpa(c, "ID_PARAMETRO_PAGAMENTO_INSS");
}

// The groups are bits that can be combined, and the wider ones include the narrower.
// LimpaDadosBancarios empties bank, agency and account; LimpaConta empties agency and account;
// LimpaContaCorrente empties just the account and its digit.
void limpaGrupos(const ContextoModalidade& c, unsigned grupos) {
  if (grupos & LimpaContribuinte) {
    limpa(c, "TIPO_CONTRIBUINTE");
    limpa(c, "ID_CONTRIBUINTE");
  }
  if (grupos & LimpaDadosBancarios) {
    limpa(c, "CODIGO_BANCO_FORNECEDOR");
    limpa(c, "BANCO_CREDITO");
  }
  if (grupos & (LimpaConta | LimpaDadosBancarios)) {
    limpa(c, "CODIGO_AGENCIA_FORNECEDOR");
    limpa(c, "DIGITO_AGENCIA_FORNECEDOR");
  }
  if (grupos & (LimpaContaCorrente | LimpaConta | LimpaDadosBancarios)) {
    limpa(c, "CONTA_CORRENTE_FORNECEDOR");
    limpa(c, "DIGITO_CONTA_FORNECEDOR");
  }
  if (grupos & LimpaFilial) limpa(c, "CODIGO_FILIAL");
}

// Mantem leaves the control as it is; SomenteLeitura locks it and any other value unlocks it.
void edicao(const ContextoModalidade& c, const char* controle, Edicao e) {
  if (e != Edicao::Mantem)
    c.tela->setSomenteLeitura(QString::fromLatin1(controle), e == Edicao::SomenteLeitura);
}

// The context's own session comes first, then the data module's Database1. With neither it throws,
// so callers can use the reference without checking it.
data::Session& sessao(const ContextoModalidade& c) {
  if (c.sessao) return *c.sessao;
  if (!DataModule_Library || !DataModule_Library->Database1)
    throw data::DatabaseError::usage(QStringLiteral("Sem sessão com o banco de dados."));
  return *DataModule_Library->Database1;
}

// Gives an invalid QVariant when there is no title, its data set is not active or it lacks the
// field. Callers turn that into empty text, so a missing title reads like an empty value.
QVariant valorTitulo(const ContextoModalidade& c, const char* nome) {
  if (!c.titulo || !c.titulo->active()) return {};
  const data::Field* f = c.titulo->findField(QString::fromLatin1(nome));
  return f ? f->value() : QVariant();
}

}  // namespace formas

using namespace formas;

namespace {

// The supplier's PIX key and key type, looked up by the title's supplier (empty texts
// when the title has none or the supplier is not found).
QPair<QString, QString> pixFornecedor(const ContextoModalidade& c) {
  const QString fornecedor = valorTitulo(c, "CODIGO_FORNECEDOR").toString().trimmed();
  // A title without a supplier code skips the query.
  if (fornecedor.isEmpty()) return {};
  const data::Result r =
      sessao(c).exec(QStringLiteral("SELECT chave_pix, tipo_chave FROM zorva_mat.fornecedor "
                                    "WHERE codigo_fornecedor = $1"),
                     {data::BoundValue{fornecedor}});
  if (r.rowCount() == 0) return {};
  // Key first, then type: the order of the SELECT and of the pair that passoPix unpacks.
  return {r.text(0, 0), r.text(0, 1)};
}

// The PIX sub-tab of the bank's tab and, on Itaú, its purpose group.
struct PaginaPix {
  const char* pageControl;
  const char* aba;
  bool finalidadeItau;
};

// Itaú has its own page; any other list gets the Bradesco page, so a new list with a PIX step
// needs its own case here.
PaginaPix paginaPix(ListaForma lista) {
  if (lista == ListaForma::Itau) return {"pgFormaLancItau", "tbPIX", true};
  return {"pgFormaLancBradesco", "TabPix", false};
}

void passoPix(const ContextoModalidade& c, ListaForma lista, bool transferencia) {
  const PaginaPix p = paginaPix(lista);
  // The supplier is queried just when an editable record lacks the key or its type. Each is then
  // filled on its own: a record with a key but no type keeps its key and receives the supplier's
  // type.
  if (transferencia && editando(c) && (vazio(c, "CHAVE_PIX") || vazio(c, "TIPO_CHAVE"))) {
    const auto [chave, tipo] = pixFornecedor(c);
    if (vazio(c, "CHAVE_PIX")) poe(c, "CHAVE_PIX", chave);
    if (vazio(c, "TIPO_CHAVE")) poe(c, "TIPO_CHAVE", tipo);
  }
  c.tela->setAbaAtiva(QString::fromLatin1(p.pageControl), QString::fromLatin1(p.aba));
  // A PIX choice leaves no bank, agency or account on the record. This runs after the item's own
  // writes, so it also empties any of these fields they filled.
  limpaGrupos(c, LimpaDadosBancarios);
  // A transfer keeps the key and empties the QR code; a QR code choice does the reverse, so the
  // two kinds of data do not stay together on the record.
  if (transferencia) {
    limpa(c, "PIX_QRCODE");
  } else {
    limpa(c, "TIPO_CHAVE");
    limpa(c, "CHAVE_PIX");
  }
  if (p.finalidadeItau) {
    // "Fornecedores", the group's third item.
    c.tela->setItemIndex(QStringLiteral("cxDBRG_itau_pix"), 2);
    poe(c, "FINALIDADE_DOC", QStringLiteral("20"));
  }
}

void contaSantander(const ContextoModalidade& c) {
  // Nothing to do when the favoured bank is already 33. Otherwise the user is told first and the
  // code is then replaced by 33, whatever it was.
  if (!editando(c) || numero(c, "CODIGO_BANCO_FORNECEDOR") == 33) return;
  widgets::Dialogs::message(
      widgets::MsgIcon::Information, QStringLiteral(".:: Somente Transferência Bancária ::."),
      QStringLiteral("Atenção !\r\n\r\nÉ necessário que o fornecedor, possua uma conta no Banco "
                     "Santander para efetuar o pagamento!!"));
  poe(c, "CODIGO_BANCO_FORNECEDOR", 33);
}

// Runs the chosen item's special step after its writes and clears, so what the step writes wins
// over them.
void passo(const ContextoModalidade& c, const FormaLancamento& f, ListaForma lista) {
  switch (f.passo) {
    case PassoForma::Nenhum:
      break;
    case PassoForma::PixTransferencia:
      passoPix(c, lista, true);
      break;
    case PassoForma::PixQrCode:
      passoPix(c, lista, false);
      break;
    case PassoForma::ContaSantander:
      contaSantander(c);
      break;
    case PassoForma::FinalidadeFgts:
      // A stored record keeps its purpose. On a new one PAGAMENTO_FGTS equal to 0 gives "98" and
      // any other value gives "22".
      if (inserindo(c))
        poe(c, "FINALIDADE_DOC",
            numero(c, "PAGAMENTO_FGTS") == 0 ? QStringLiteral("98") : QStringLiteral("22"));
      break;
  }
}

// Santander: the choices that let the title's electronic-payment note be sent.
bool enviaObservacao(int indice) {
  // These are zero-based positions in the Santander list, not modality codes; reordering that list
  // means changing them too.
  return indice == 0 || indice == 1 || indice == 2 || indice == 3 || indice == 8;
}

// This is a warning alone: the choice stays and the record is not changed. An empty note, or no
// title to read it from, shows nothing.
void avisoObservacao(const ContextoModalidade& c, int indice) {
  if (enviaObservacao(indice)) return;
  if (valorTitulo(c, "OBSERVACAO_PAGFOR").toString().isEmpty()) return;
  widgets::Dialogs::message(widgets::MsgIcon::Warning, {},
                            QStringLiteral("Atenção! O Título possui observação Pagamento "
                                           "Eletrônico e a Modalidade selecionada não permite o "
                                           "envio.\r\nPor Favor verificar."));
}

// A choice of a fixed list: the bank's common step, the item's code and writes, the
// bank's final step.
void escolhe(ContextoModalidade& c, ListaForma lista) {
  const BancoForma& b = bancoForma(lista);
  const auto tabela = formasLancamento(lista);
  const int i = c.tela->itemIndex(QString::fromLatin1(b.controle));
  // With no item selected (index -1) or an index past the table, f is null. The bank's common
  // writes and final step still run, but MODALIDADE_PAGAMENTO keeps its value.
  const FormaLancamento* f = i >= 0 && i < int(tabela.size()) ? &tabela[size_t(i)] : nullptr;

  if (b.limpaInss) limpaInss(c);
  // Must come before the item's own step, which may look at the bank written here. If this writes
  // 341 and the item has the ContaSantander step, that step then sees 341, tells the user and
  // writes 33.
  if (b.bancoSantander && i != 0 && numero(c, "CODIGO_BANCO_MODALIDADE") == 33)
    BancoFavorecidoSantander(c);
  for (const Escrita& e : b.comuns) aplica(c, e);

  if (f) {
    // The order matters: code, the item's writes, its clears, its special step. A field that is
    // both written and cleared ends empty unless the step fills it again.
    poe(c, "MODALIDADE_PAGAMENTO", QString::fromLatin1(f->codigo));
    for (const Escrita& e : f->escritas) aplica(c, e);
    limpaGrupos(c, f->limpa);
    passo(c, *f, lista);
  }

  // Read back from the record after the item's code was written, so it reflects the new choice;
  // when no item was chosen it is the code already there.
  const bool darf = texto(c, "MODALIDADE_PAGAMENTO") == QLatin1String("16");
  switch (b.final) {
    case PassoFinal::Nenhum:
      break;
    case PassoFinal::RealFavorecido:
      // Zero-based and inclusive at both ends: the sixth to the fifteenth item of the list empty
      // the favoured party's name and person type.
      if (i >= 5 && i <= 14) {
        limpa(c, "RAZAO_SOCIAL_FAVORECIDO");
        limpa(c, "TIPO_PESSOA_FAVORECIDO");
      }
      break;
    case PassoFinal::Itau:
      if (!darf) limpaInss(c);
      // The tab is hidden whatever the item, and also when the record is not being edited.
      c.tela->setVisivel(QStringLiteral("TabCreditoCCItau"), false);
      break;
    case PassoFinal::Santander:
      if (f) avisoObservacao(c, i);
      break;
    case PassoFinal::InssSalvoDarf:
      if (!darf) limpaInss(c);
      break;
  }
}

// The bank's rule runs last so that it sees the code and fields the choice has just written.
void escolheEAplica(ContextoModalidade& c, ListaForma lista) {
  escolhe(c, lista);
  c.run(c.AplicaModalidadeBanco);
}

// A choice from a list of the bank's modalities: the list (which has written the chosen
// code) gives the description.
void escolheDaLista(ContextoModalidade& c, const char* controle) {
  // The description comes from the modality list by the record's code, or from the control's text
  // when that list is not active. An empty result empties DESCRICAO_MODALIDADE.
  if (editando(c)) {
    QString descricao;
    if (c.Q_ModalidadePagFor && c.Q_ModalidadePagFor->active())
      descricao = c.Q_ModalidadePagFor
                      ->lookup(QStringLiteral("modalidade_pagamento"),
                               QVariantList{texto(c, "MODALIDADE_PAGAMENTO")},
                               QStringLiteral("descricao_modalidade"))
                      .toString();
    else
      descricao = c.tela->texto(QString::fromLatin1(controle));
    poe(c, "DESCRICAO_MODALIDADE", descricao);
  }
  c.run(c.AplicaModalidadeBanco);
}

}  // namespace

void AplicaFormaLancamentoBB(ContextoModalidade& ctx) {
  // Other paying banks are left untouched, so callers need not check the bank themselves.
  if (numero(ctx, "CODIGO_BANCO_MODALIDADE") != 1) return;
  escolhe(ctx, ListaForma::BancoBrasil);
}

void AplicaFormaLancamentoBBInicio(ContextoModalidade& ctx) {
  // Applying the choice to a stored record would overwrite what was saved with it, hence the
  // insert test.
  if (inserindo(ctx)) AplicaFormaLancamentoBB(ctx);
}

// AplicaModalidadeBanco runs even when the bank is not 1 and the first call did nothing.
void dbFormaLancamentoChange(ContextoModalidade& ctx) {
  AplicaFormaLancamentoBB(ctx);
  ctx.run(ctx.AplicaModalidadeBanco);
}

void dbFormaLancamentoRealChange(ContextoModalidade& ctx) { escolheEAplica(ctx, ListaForma::Real); }
void dbFormaLancamentoUnbChange(ContextoModalidade& ctx) {
  escolheEAplica(ctx, ListaForma::Unibanco);
}
void dbFormaLancamentoCtbChange(ContextoModalidade& ctx) {
  escolheEAplica(ctx, ListaForma::Citibank);
}
void dbFormaLancamentoItauChange(ContextoModalidade& ctx) { escolheEAplica(ctx, ListaForma::Itau); }
void dbFormaLancamentoSantanderChange(ContextoModalidade& ctx) {
  escolheEAplica(ctx, ListaForma::Santander);
}
void DBCBFormaLancamentoBradescoChange(ContextoModalidade& ctx) {
  escolheEAplica(ctx, ListaForma::BradescoCnab240);
}

void BancoFavorecidoSantander(ContextoModalidade& ctx) {
  // Returns before the queries, since poe would drop the results anyway.
  if (!editando(ctx)) return;
  // The record's own bank as stored, else the supplier's, else that of the first active
  // account of the supplier's entity; no row when the title is not stored.
  const data::Result r = sessao(ctx).exec(
      QStringLiteral(
          "SELECT COALESCE(\n"
          "         (SELECT m.codigo_banco_fornecedor FROM zorva_fin.titulo_pagar_modalidade m\n"
          "           WHERE m.id_titulo_pagar_modalidade = $1 LIMIT 1),\n"
          "         f.codigo_banco,\n"
          "         (SELECT c.codigo_banco FROM zorva_fin.conta_corrente_entidade c\n"
          "           WHERE c.id_entidade = f.id_entidade AND c.ativa = 1\n"
          "           ORDER BY c.id_conta_corrente_entidade LIMIT 1)) AS codigo_banco\n"
          "  FROM zorva_fin.titulo_pagar t\n"
          "  LEFT JOIN zorva_mat.fornecedor f ON f.codigo_fornecedor = t.codigo_fornecedor\n"
          " WHERE t.sequencial_titulo_pagar = $2"),
      {data::BoundValue{texto(ctx, "ID_TITULO_PAGAR_MODALIDADE")},
       data::BoundValue{texto(ctx, "SEQUENCIAL_TITULO_PAGAR")}});
  // The LEFT JOIN keeps the title's row even without a supplier, so no row means the title itself
  // was not found, and the record stays as it is.
  if (r.rowCount() == 0) return;
  // The bank comes from the stored data, so it replaces one typed but not yet saved. With nothing
  // stored and a supplier at 237, the result is 237; when none of the three sources has a bank,
  // the code becomes "0".
  const QString banco = r.isNull(0, 0) ? QStringLiteral("0") : r.text(0, 0);
  poe(ctx, "CODIGO_BANCO_FORNECEDOR", banco);
  const data::Result nome =
      sessao(ctx).exec(QStringLiteral("SELECT nome FROM zorva_fin.banco WHERE codigo_banco = $1"),
                       {data::BoundValue{banco}});
  // The name follows the code just written; a code absent from the bank table empties it, so the
  // previous bank's name does not remain.
  poe(ctx, "BANCO_CREDITO", nome.rowCount() > 0 ? nome.text(0, 0) : QString());
}

void cmbBanrisulModalidadeChange(ContextoModalidade& ctx) {
  escolheDaLista(ctx, "cmbBanrisulModalidade");
}
void cmbSafraModalidadeChange(ContextoModalidade& ctx) {
  escolheDaLista(ctx, "cmbSafraModalidade");
}
void cmbSofisaModalidadeChange(ContextoModalidade& ctx) {
  escolheDaLista(ctx, "cmbSofisaModalidade");
}
void DBLkC_ModalidadeSicoobChange(ContextoModalidade& ctx) {
  escolheDaLista(ctx, "DBLkC_ModalidadeSicoob");
}

void rgpBanrisulCamaraCompensacaoClick(ContextoModalidade& ctx) {
  // Also the Safra group's click: it looks at Banrisul's group, which shows no item for
  // Safra's values, so there only the key is cleared.
  const QString grupo = QStringLiteral("rgpBanrisulCamaraCompensacao");
  const bool pix = ctx.tela->itemIndex(grupo) == 2;  // "PIX", "009"
  // The PIX controls follow the choice just while the group itself is enabled; when it is disabled
  // they keep their state.
  if (ctx.tela->habilitado(grupo)) {
    for (const char* c :
         {"pnlBanrisulPix", "ckb_Banrisul_tipo_chave_pix", "ckb_Banrisul_tipo_conta_pix"})
      ctx.tela->setHabilitado(QString::fromLatin1(c), pix);
    ctx.tela->setSomenteLeitura(QStringLiteral("edt_Banrisul_chave_pix"), !pix);
  }
  // Decided by the record's modality and not by the group: any code other than "45" empties the
  // key and its type, whichever clearing house was clicked.
  const bool transferenciaPix = texto(ctx, "MODALIDADE_PAGAMENTO") == QLatin1String("45");
  if (!transferenciaPix) {
    limpa(ctx, "CHAVE_PIX");
    limpa(ctx, "TIPO_CHAVE");
  }
  // PIX as clearing house goes with modality "45" alone. With another code the user is told, and
  // the throw then stops whatever would follow the click.
  if (pix && !transferenciaPix) {
    widgets::Dialogs::message(widgets::MsgIcon::Information,
                              QStringLiteral(".:: Opção Não Disponível ::."),
                              QStringLiteral("Atenção: Somente é permitido PIX para Forma de "
                                             "Lançamento = \"Transferências via PIX\""));
    throw widgets::SilentAbort();
  }
}

}  // namespace modalidade
