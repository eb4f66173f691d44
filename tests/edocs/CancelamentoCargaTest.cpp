// The cancellation of a load's invoices on the demo loads: the loads the partner steps
// read from the database, the dialog's reception, destination-order and shipped-box
// transfer (against a recording transfer), and what the cancel procedure does with the
// sale of the cancelled invoice.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QToolButton>
#include <memory>

#include "tests/edocs/CenarioEdoc.h"
#include "platform/data/DatabaseError.h"
#include "platform/data/MemDataSet.h"
#include "edocs/rules/SituacaoNFe.h"
#include "edocs/rules/PassosExternos.h"
#include "edocs/windows/U_eDocCancelamento.h"
#include "frame/routines/Funcoes.h"
#include "platform/widgets/Dialogs.h"

namespace {

// Keeps the texts in the order they arrive and drops the colour.
struct Log : edocs::LogProgresso {
  QStringList linhas;
  void exibirLog(const QString& t, edocs::CorLog) override { linhas << t; }
  void limparLog() override { linhas.clear(); }
};

// The trip services answer every call.
struct Servico : edocs::ServicoParceirosRegistro {
  // The base method runs first and its answer is thrown away: the test reads the calls from
  // chamadas, which this struct inherits and does not fill itself.
  edocs::RetornoParceiro enviarViagem(qlonglong r, int e) override {
    ServicoParceirosRegistro::enviarViagem(r, e);
    return {1, QStringLiteral("ok")};
  }
  edocs::RetornoParceiro cancelarViagem(const QString& p, qlonglong r, int e) override {
    ServicoParceirosRegistro::cancelarViagem(p, r, e);
    return {1, QStringLiteral("ok")};
  }
};

// A shipped-box transfer that records its calls and answers from two flags.
struct Transferencias {
  QStringList chamadas;
  // False stands for items left behind after a transfer, the case in which the dialog must not
  // accept OK.
  bool transfereTudo = true;
  bool desfaz = true;
  // The factory captures this, and each T it makes points back to the same object. The
  // Transferencias must therefore outlive the dialog that was given the factory; the tests declare
  // it first. In return, the calls of several transfers land in one list, and a flag changed
  // between two clicks counts from the next call on.
  edocs::CriaTransferenciaExpedicao fabrica() {
    return [this](QWidget*) {
      struct T : edocs::TransferenciaExpedicao {
        Transferencias* t;
        explicit T(Transferencias* x) : t(x) {}
        bool SetarPedidoOrigemDestino(double o, double d) override {
          // Origin first, then destination. arg writes a whole double without decimals, so 501.0
          // and 504.0 give "transfere 501 504".
          t->chamadas << QStringLiteral("transfere %1 %2").arg(o).arg(d);
          return t->transfereTudo;
        }
        bool DesfazerTransferenciaPedidoOrigemDestino(double o, double d) override {
          t->chamadas << QStringLiteral("desfaz %1 %2").arg(o).arg(d);
          return t->desfaz;
        }
      };
      return std::unique_ptr<edocs::TransferenciaExpedicao>(std::make_unique<T>(this));
    };
  }
};

QStringList textos(const widgets::ScriptedDialogs& d) {
  QStringList t;
  for (const auto& m : d.messages()) t << m.text;
  return t;
}

// The demo load's NF-e as the selection reads them.
edocs::NFeSelecionada nota(double id, int numero, int pedido, int leitor) {
  // The reader count decides whether a document enters the dialog's grid when several are
  // selected: with 0 it stays out. The order number is the origin that a destination order is
  // checked against.
  edocs::NFeSelecionada n;
  n.id_nota_fiscal = id;
  n.numero_documento = numero;
  n.sequencial_pedido = pedido;
  n.qtd_itens_leitor = leitor;
  n.codigo_empresa = 1;
  n.situacao = QStringLiteral("A");
  return n;
}
const edocs::NFeSelecionada k95001 = nota(95001, 8101, 501, 1);
const edocs::NFeSelecionada k95003 = nota(95003, 8103, 503, 1);

const QString kJustificativa = QStringLiteral("Cliente desistiu da compra");

}  // namespace

TEST(CancelamentoCarga, PartnerStepsReadTheLoadsOfTheSelectionFromTheDatabase) {
  REQUIRE_DATABASE();
  teste::CenarioEdoc c;
  data::Session& s = c.sessao;
  // Clears the list before adding, so the selection holds one invoice at a time.
  auto seleciona = [&](double id) {
    s.exec(QStringLiteral("DELETE FROM zorva.clausula_in WHERE chave = 1"));
    s.exec(QStringLiteral("INSERT INTO zorva.clausula_in (chave, numero) VALUES (1, $1)"),
           {{id, data::FieldType::Float}});
  };
  edocs::FonteRomaneiosBanco fonte(s, [] { return 1; });

  // Load 501 and its transshipment 502 are one load; two of its notes are pending, one
  // issued; its carrier is monitored, and so is the company's trip.
  seleciona(95001);
  s.exec(
      QStringLiteral("UPDATE zorva_ven.parametros SET utiliza_monitoramento_viagem = 1"
                     " WHERE codigo_empresa = 1"));
  // Flattens a load into one text: "501 u1 t1 p2 a1 P" reads load 501, monitored, with a
  // transshipment, two notes pending, one issued, status P. The one-element lists expected below
  // also show that 502 is not reported as a load of its own.
  auto descreve = [](const QList<edocs::RomaneioMonitoramento>& l) {
    QStringList r;
    for (const auto& m : l)
      r << QStringLiteral("%1 u%2 t%3 p%4 a%5 %6")
               .arg(m.sequencial_romaneio)
               .arg(m.utiliza_monitoramento)
               .arg(m.possui_romaneio_transbordo)
               .arg(m.possui_nota_pendentes)
               .arg(m.possui_nota_aprovadas)
               .arg(m.status_monitoramento);
    return r;
  };
  EXPECT_EQ(descreve(fonte.romaneiosEnvioXmlMonitoramento()),
            QStringList{QStringLiteral("501 u1 t1 p2 a1 P")});
  EXPECT_EQ(descreve(fonte.romaneiosMonitoramentoViagem()),
            QStringList{QStringLiteral("501 u1 t1 p2 a1 P")});
  // Only the issued invoice's client is in the traceability service.
  EXPECT_TRUE(fonte.romaneiosSafeTrace().isEmpty());
  // Same load, other invoice: the answer changes from empty to 501, so it depends on the selected
  // invoice and not on the load alone. The selection stays on 95003 for the cases below.
  seleciona(95003);
  EXPECT_EQ(fonte.romaneiosSafeTrace(), QList<qlonglong>{501});

  // What the steps send and cancel as the load's notes and status change.
  struct Caso {
    const char* nome;
    const char* notas;   // situation of the load's exit invoices
    const char* status;  // monitoring status of the load
    QStringList chamadas;
  };
  const Caso casos[] = {
      {"notas pendentes", nullptr, "P", {}},
      {"notas pendentes, monitorado", nullptr, "M", {}},
      {"sem pendentes", "I", "P", {QStringLiteral("enviarViagem 501 1")}},
      {"monitorado com aprovadas", "I", "M", {}},
      {"monitorado sem aprovadas", "C", "M", {QStringLiteral("cancelarViagem PR-501 501 1")}},
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.nome);
    if (k.notas)
      s.exec(QStringLiteral("UPDATE zorva_mat.nota_saida SET situacao = $1"
                            " WHERE sequencial_romaneio = 501"),
             {{QString::fromLatin1(k.notas)}});
    s.exec(QStringLiteral("UPDATE zorva_ven.romaneio SET status_monitoramento = $1,"
                          " protocolo_envio_moni = 'PR-501' WHERE sequencial_romaneio = 501"),
           {{QString::fromLatin1(k.status)}});
    Log log;
    Servico servico;
    edocs::PassosExternos passos(log, &fonte, &servico);
    // Both steps run in each case against a new service, so an empty list shows that neither of
    // them called it.
    passos.enviarViagemMonitoramento();
    passos.cancelarViagemMonitoramento();
    EXPECT_EQ(servico.chamadas, k.chamadas);
  }
}

TEST(CancelamentoCarga, TheOriginOrderCannotBeItsOwnDestination) {
  REQUIRE_DATABASE();
  teste::CenarioEdoc c;
  widgets::ScriptedDialogs dialogos;
  edocs::DadosCancelamento dados;
  TF_eDocCancelamento d(nullptr, {k95001}, dados, true, QStringLiteral("|"), &c.sessao);
  d.show();
  EXPECT_TRUE(d.pnlMotivoCancelamento->isVisible());
  EXPECT_TRUE(d.pnlPedidoDestino->isVisible());
  d.rdbNovoFaturamento->setChecked(true);
  ASSERT_TRUE(d.edtPedidoDestino->isEnabled());
  d.edtPedidoDestino->setText(QStringLiteral("501"));
  // The handler is called directly, without moving the focus. 501 is the order of k95001 itself,
  // so the message must come and the field must be emptied.
  d.edtPedidoDestinoExit();
  EXPECT_EQ(textos(dialogos),
            QStringList{QStringLiteral(
                "O Pedido de Destino informado não pode ser o mesmo que o Pedido Origem! ")});
  EXPECT_TRUE(d.edtPedidoDestino->text().isEmpty());
}

TEST(CancelamentoCarga, EachRefusalOfADestinationOrder) {
  REQUIRE_DATABASE();
  const QString composicao = QStringLiteral(
      "O Pedido de Destino informado possui itens de Composição ou Similares e será obrigado a "
      "fazer a transferência de produtos Expedidos manualmente!");
  struct Caso {
    const char* nome;
    const char* preparo;
    const char* destino;
    QString mensagem;
    // True for the two refusals over shipped goods, which empty the field; the other refusals
    // leave the number as typed.
    bool limpa;
  };
  // The two shipping cases both mark load 502 as shipped and differ in where the box lies: on an
  // item of 505, another order of that load, or on item 5041, where the message speaks of the
  // order itself. The three composition cases share one text, but the product group's ends in a
  // space, and the comparison is exact. SELECT 1 changes nothing, so the last case shows the
  // untouched scenario being accepted.
  const Caso casos[] = {
      {"não aprovado", "UPDATE zorva_ven.pedido SET situacao = 'D' WHERE sequencial_pedido = 504",
       "504",
       QStringLiteral("Não é possível cancelar a Nota porque o Pedido informado não é valido, não "
                      "possui Romaneio ou não está na situação de Aprovado! Por favor, verifique!"),
       false},
      {"romaneio expedido",
       "UPDATE zorva_ven.romaneio SET expedido = 1 WHERE sequencial_romaneio = 502;"
       "INSERT INTO zorva_ven.pedido (sequencial_pedido, numero_pedido, codigo_empresa,"
       " sequencial_romaneio) VALUES (505, 70505, 1, 502);"
       "INSERT INTO zorva_ven.item_pedido VALUES (5051, 505, 101, 1, 'L');"
       "INSERT INTO zorva_ven.item_pedido_lote (sequencial_item_pedido, codigo_caixa)"
       " VALUES (5051, 'CX1')",
       "504",
       QStringLiteral("Não é possível cancelar a Nota porque o Pedido informado possui Romaneio "
                      "Expedido! Por favor, verifique!"),
       true},
      {"pedido expedido",
       "UPDATE zorva_ven.romaneio SET expedido = 1 WHERE sequencial_romaneio = 502;"
       "INSERT INTO zorva_ven.item_pedido_lote (sequencial_item_pedido, codigo_caixa)"
       " VALUES (5041, 'CX2')",
       "504",
       QStringLiteral("Não é possível cancelar a Nota porque o Pedido informado possui expedição! "
                      "Por favor, verifique!"),
       true},
      {"grupo de produtos",
       "INSERT INTO zorva_ven.grupo_produto_item (descricao_grupo, sequencial_produto,"
       " sequencial_produto_substituto) VALUES ('Milho', 102, 101)",
       "504", composicao + QLatin1Char(' '), false},
      {"composição",
       "UPDATE zorva_ven.produto SET romaneio_composicao = 1 WHERE sequencial_produto = 101", "504",
       composicao, false},
      {"composição virtual",
       "UPDATE zorva_mat.material SET composicao_virtual = 1 WHERE codigo_material = 101", "504",
       composicao, false},
      {"aceito", "SELECT 1", "504", QString(), false},
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.nome);
    // A new scenario for each case, because the preparation scripts change orders, loads and
    // products and would otherwise pile up.
    teste::CenarioEdoc c;
    ASSERT_TRUE(c.db.exec(QString::fromUtf8(k.preparo)));
    widgets::ScriptedDialogs dialogos;
    edocs::DadosCancelamento dados;
    TF_eDocCancelamento d(nullptr, {k95001}, dados, true, QStringLiteral("|"), &c.sessao);
    d.show();
    d.rdbNovoFaturamento->setChecked(true);
    d.edtPedidoDestino->setText(QLatin1String(k.destino));
    EXPECT_EQ(d.ValidaPedidoDestino(), k.mensagem.isEmpty());
    // A refusal gives exactly one message, so the validation has to stop at the first check that
    // fails.
    EXPECT_EQ(textos(dialogos), k.mensagem.isEmpty() ? QStringList() : QStringList{k.mensagem});
    EXPECT_EQ(d.edtPedidoDestino->text(), k.limpa ? QString() : QLatin1String(k.destino));
  }
}

TEST(CancelamentoCarga, LeavingAfterATransferUndoesItAndAFailedUndoKeepsTheDialogOpen) {
  REQUIRE_DATABASE();
  for (const bool desfaz : {true, false}) {
    SCOPED_TRACE(desfaz);
    teste::CenarioEdoc c;
    widgets::ScriptedDialogs dialogos;
    Transferencias t;
    t.desfaz = desfaz;
    edocs::DadosCancelamento dados;
    TF_eDocCancelamento d(nullptr, {k95001}, dados, true, QStringLiteral("|"), &c.sessao,
                          t.fabrica());
    d.show();
    d.rdbNovoFaturamento->setChecked(true);
    EXPECT_TRUE(d.btnTranferenciaExpedicao->isVisible());
    d.edtPedidoDestino->setText(QStringLiteral("504"));
    d.edtPedidoDestinoExit();
    d.btnTranferenciaExpedicao->click();
    EXPECT_TRUE(d.ckbRealizaTransferencia->isChecked());
    EXPECT_EQ(textos(dialogos), QStringList{QStringLiteral("Transferência Concluída")});

    d.MemoJustificativaCancelamento->setPlainText(kJustificativa);
    d.SpeedButton3->click();
    // The undo takes the pair in the same order as the transfer, origin 501 and destination 504,
    // not reversed.
    EXPECT_EQ(t.chamadas, (QStringList{"transfere 501 504", "desfaz 501 504"}));
    EXPECT_FALSE(dados.cancelamento_nota);
    EXPECT_EQ(d.isVisible(), !desfaz);
    // After a failed undo the box stays ticked, in line with the transfer still standing, and the
    // window stays open. After a good one the box is cleared and the window closes.
    EXPECT_EQ(d.ckbRealizaTransferencia->isChecked(), !desfaz);
  }
}

TEST(CancelamentoCarga, ANewInvoicingIsConfirmedOnlyAfterTheWholeTransfer) {
  REQUIRE_DATABASE();
  teste::CenarioEdoc c;
  widgets::ScriptedDialogs dialogos;
  Transferencias t;
  t.transfereTudo = false;
  edocs::DadosCancelamento dados;
  TF_eDocCancelamento d(nullptr, {k95001}, dados, true, QStringLiteral("|"), &c.sessao,
                        t.fabrica());
  d.show();
  d.MemoJustificativaCancelamento->setPlainText(kJustificativa);
  d.rdbNovoFaturamento->setChecked(true);
  // First OK, with no destination typed, gives the first message. The incomplete transfer gives
  // the second, and the OK after it the third.
  d.B_Sair->click();
  d.edtPedidoDestino->setText(QStringLiteral("504"));
  d.edtPedidoDestinoExit();
  d.btnTranferenciaExpedicao->click();
  d.B_Sair->click();
  const QString restaram = QStringLiteral(
      "Não é possível prosseguir com o Cancelamento porque restaram itens da expedição pra serem "
      "transferidos para o Pedido de Destino! Por favor, clique novamente em");
  EXPECT_EQ(textos(dialogos),
            (QStringList{QStringLiteral("ATENÇÃO! Para o motivo \"Novo Faturamento\" é obrigatório "
                                        "informar uma Pedido de Destino e o mesmo se encontra sem "
                                        "preenchimento! Por favor, verifique!"),
                         restaram + QStringLiteral(" \"Transferência Expedição\""),
                         QStringLiteral("ATENÇÃO!\n") + restaram +
                             QStringLiteral(" \"Transferência Expedição.")}));
  EXPECT_FALSE(dados.cancelamento_nota);

  // The dialog stays the same: the transfer reads the flag through its pointer, so the next click
  // succeeds without a new factory.
  t.transfereTudo = true;
  dialogos.clear();
  d.btnTranferenciaExpedicao->click();
  d.B_Sair->click();
  EXPECT_TRUE(dados.cancelamento_nota);
  EXPECT_EQ(dados.motivo, "N");
  EXPECT_EQ(dados.sequencial_pedido_destino, 504);
  // This motive takes a destination order and no reception, so the field stays 0.
  EXPECT_EQ(dados.id_recepcao_produto, 0);
  // Confirmed transfers stay.
  EXPECT_FALSE(t.chamadas.contains(QStringLiteral("desfaz 501 504")));
}

TEST(CancelamentoCarga, SeveralDocumentsWithdrawnEachWithItsClosedReception) {
  REQUIRE_DATABASE();
  teste::CenarioEdoc c;
  // Turns on the demand for a reception and gives 95001 what it needs: situation A and a closed
  // reception, 803, for its exit invoice 95101. Receptions 801 and 802 come with the scenario; 802
  // is the open one.
  ASSERT_TRUE(c.db.exec(QStringLiteral(
      "UPDATE zorva_ven.parametros SET exige_recepcao_cancelamento = 1 WHERE codigo_empresa = 1;"
      "UPDATE zorva_nfe.nota_fiscal SET situacao = 'A' WHERE id_nota_fiscal = 95001;"
      "INSERT INTO zorva_ven.recepcao_produto (id_recepcao_produto, codigo_empresa,"
      " sequencial_nota, data_encerramento) VALUES (803, 1, 95101, sysdate());"
      "INSERT INTO zorva_ven.item_recepcao_produto (id_recepcao_produto, sequencial_produto,"
      " quantidade) VALUES (803, 101, 40)")));
  widgets::ScriptedDialogs dialogos;
  edocs::DadosCancelamento dados;
  // Order 502 shipped nothing with the reader: its document stays out of the grid.
  TF_eDocCancelamento d(nullptr, {k95001, nota(95002, 8102, 502, 0), k95003}, dados, true,
                        QStringLiteral("|"), &c.sessao);
  d.show();
  // With two reader documents in the selection, the grid takes over from the panels for a single
  // reception and for a destination order.
  EXPECT_TRUE(d.pnlDocumentosItensLeitor->isVisible());
  EXPECT_FALSE(d.pnlRecepcaoFisica->isVisible());
  EXPECT_FALSE(d.pnlPedidoDestino->isVisible());
  EXPECT_TRUE(d.vVariosDocumentosComLeitor);
  data::DataSet& g = *d.dtsDocumentosComLeitor;
  EXPECT_EQ(g.recordCount(), 2);
  d.MemoJustificativaCancelamento->setPlainText(kJustificativa);

  // Changes a row through edit and post, and the refusal of an open reception comes out of this
  // sequence. If the row is not found, the ASSERT leaves the lambda and not the test.
  auto recepcao = [&](double nfe, int id) {
    ASSERT_TRUE(g.locate(QStringLiteral("ID_NOTA_FISCAL"), nfe));
    g.edit();
    g.fieldByName(QStringLiteral("ID_RECEPCAO_PRODUTO")).setAsInteger(id);
    g.post();
  };
  // A row without reception refuses OK; an open reception is refused when typed.
  d.B_Sair->click();
  recepcao(95003, 802);
  EXPECT_EQ(textos(dialogos),
            (QStringList{QStringLiteral("ATENÇÃO!\nPara o motivo \"Desistência da Venda\" é "
                                        "obrigatório informar uma Recepção Física encerrada para "
                                        "Documento Nº 8101,\n e a mesma se encontra sem "
                                        "preenchimento! Por favor, verifique!"),
                         QStringLiteral("Documento Nº 8103, não será possível cancelar a Nota "
                                        "porque a Recepção Física informada não foi Encerrado! "
                                        "Por favor, verifique!")}));
  EXPECT_FALSE(dados.cancelamento_nota);

  recepcao(95001, 803);
  recepcao(95003, 801);
  dialogos.clear();
  d.B_Sair->click();
  EXPECT_TRUE(dialogos.messages().isEmpty()) << textos(dialogos).join('|').toStdString();
  ASSERT_TRUE(dados.cancelamento_nota);
  EXPECT_EQ(dados.motivo, "D");
  EXPECT_TRUE(dados.variosDocumentosComLeitor);
  EXPECT_EQ(dados.recepcaoDocumento, (QMap<double, int>{{95001, 803}, {95003, 801}}));

  // The run records each document's own reception, and the sales are withdrawn.
  for (double id : {95001.0, 95003.0})
    edocs::cancelarNFeBanco(c.sessao, dados, id, QDateTime::currentDateTime(), QString());
  // concat_ws leaves out nulls, so 95102, which was not in the run, shows just its situation G.
  // 95101 and 95103 carry motive D and their own receptions, 803 and 801, although both calls were
  // given the same dados.
  EXPECT_EQ(c.db.scalar(QStringLiteral(
                "SELECT string_agg(concat_ws(':', sequencial_nota_saida, situacao,"
                " motivo_cancelamento, id_recepcao_produto), ' ' ORDER BY sequencial_nota_saida)"
                " FROM zorva_mat.nota_saida WHERE sequencial_romaneio = 501")),
            QStringLiteral("95101:C:D:803 95102:G 95103:C:D:801"));
  // The sale follows its invoice: 501 and 503 are cancelled, 502 stays approved.
  EXPECT_EQ(c.db.scalar(QStringLiteral("SELECT string_agg(sequencial_pedido || ':' || situacao, ' '"
                                       " ORDER BY sequencial_pedido) FROM zorva_ven.pedido"
                                       " WHERE sequencial_pedido BETWEEN 501 AND 503")),
            QStringLiteral("501:C 502:A 503:C"));
}

TEST(CancelamentoCarga, TheCancelProcedureSettlesTheSaleByItsMotive) {
  REQUIRE_DATABASE();
  struct Caso {
    const char* nome;
    const char* motivo;
    // 0 stands for none and comes out as an empty field in the expected texts, as in "D::" or
    // "N::504".
    int recepcao, destino;
    const char* erro;     // start of the refusal, or null
    const char* nota;     // motive, reception, destination of exit invoice 95103
    const char* pedidos;  // orders 503 and 504: situation and billing
  };
  // Withdrawal (D) cancels order 503 and leaves it with a billing date (s). New invoicing (N)
  // without a destination leaves 503 approved and without the date (n); with destination 504,
  // order 503 ends cancelled as in a withdrawal and 504 stays approved and unbilled. The last case
  // gives N the open reception 802 that D refuses: the call is accepted and the reception is not
  // stored.
  const Caso casos[] = {
      {"desistência com recepção encerrada", "D", 801, 0, nullptr, "D:801:", "503:C:s 504:A:n"},
      {"desistência com recepção aberta", "D", 802, 0, "A Recepção Física 802", nullptr, nullptr},
      {"desistência sem recepção", "D", 0, 0, nullptr, "D::", "503:C:s 504:A:n"},
      {"novo faturamento do mesmo pedido", "N", 0, 0, nullptr, "N::", "503:A:n 504:A:n"},
      {"novo faturamento no destino", "N", 0, 504, nullptr, "N::504", "503:C:s 504:A:n"},
      {"destino igual à origem", "N", 0, 503, "O Pedido de Destino 503", nullptr, nullptr},
      {"a recepção não vale no novo faturamento", "N", 802, 0, nullptr, "N::", "503:A:n 504:A:n"},
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.nome);
    teste::CenarioEdoc c;
    edocs::DadosCancelamento dados;
    dados.justificativa = kJustificativa;
    dados.motivo = QLatin1String(k.motivo);
    dados.id_recepcao_produto = k.recepcao;
    dados.sequencial_pedido_destino = k.destino;
    auto cancela = [&] {
      edocs::cancelarNFeBanco(c.sessao, dados, 95003, QDateTime::currentDateTime(), QString());
    };
    if (k.erro) {
      // The procedure itself, as the run calls it.
      try {
        c.sessao.exec(QStringLiteral("SELECT pkg_nota_fiscal.cancelar_nfe(95003, 0, $1, sysdate(),"
                                     " $2, $3, $4)"),
                      {{kJustificativa},
                       {dados.motivo},
                       {k.recepcao, data::FieldType::Integer},
                       {k.destino, data::FieldType::Integer}});
        // Reached when the procedure raised nothing; without it an accepted call would pass
        // unnoticed.
        ADD_FAILURE() << "accepted";
      } catch (const data::DatabaseError& e) {
        EXPECT_TRUE(e.message().contains(QString::fromUtf8(k.erro))) << e.message().toStdString();
      }
      // The refusal must leave no trace: the exit invoice still has situation I.
      EXPECT_EQ(
          c.db.scalar(QStringLiteral(
              "SELECT situacao FROM zorva_mat.nota_saida WHERE sequencial_nota_saida = 95103")),
          QStringLiteral("I"));
      continue;
    }
    cancela();
    // Here coalesce keeps the empty fields in place, so a value's position tells a reception
    // ("D:801:") from a destination ("N::504").
    const QString nota = QStringLiteral(
        "SELECT concat_ws(':', motivo_cancelamento, coalesce(id_recepcao_produto::text, ''),"
        " coalesce(sequencial_pedido_destino::text, '')) FROM zorva_mat.nota_saida"
        " WHERE sequencial_nota_saida = 95103");
    const QString pedidos = QStringLiteral(
        "SELECT string_agg(sequencial_pedido || ':' || situacao || ':' ||"
        " CASE WHEN data_faturamento IS NULL THEN 'n' ELSE 's' END, ' '"
        " ORDER BY sequencial_pedido) FROM zorva_ven.pedido WHERE sequencial_pedido IN (503, 504)");
    EXPECT_EQ(c.db.scalar(nota), QLatin1String(k.nota));
    EXPECT_EQ(c.db.scalar(pedidos), QLatin1String(k.pedidos));
    // A second call leaves everything as the first did.
    cancela();
    // Order 503 is the one at risk: a repeat that settled the sale again could change its
    // situation or its billing date.
    EXPECT_EQ(c.db.scalar(nota), QLatin1String(k.nota));
    EXPECT_EQ(c.db.scalar(pedidos), QLatin1String(k.pedidos));
  }
}
