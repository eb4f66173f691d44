// The coupon session, the operation log, the emission-type log of the terminals and the
// coupon's writers, over a fresh database.
#include <gtest/gtest.h>

#include "tests/edocs_other/coupons/CenarioCupom.h"

using cupons::TOrigemEnvio_Log;
using cupons::TTipoConexao;
using teste::CenarioCupom;

TEST(SessaoCupom, SessaoPropriaDoCupom) {
  REQUIRE_DATABASE();
  CenarioCupom c;
  // PDV 0: the first terminal of the company.
  cupons::GerenciadorCupons g(c.sessao);
  g.setarParametrosEDocNFCe(1, TTipoConexao::tcDBE, 0, TOrigemEnvio_Log::oePDV);
  EXPECT_EQ(g.parametrosPdv().sequencial_pdv, 7);
  EXPECT_EQ(g.manager().conexao().serverUrl(),
            QStringLiteral("http://127.0.0.1:%1").arg(c.manager.porta()));
  // The caller's list comes first and the reasons from the database are appended to it, so "Outro"
  // keeps its place.
  EXPECT_EQ(g.CarregarMotivosContingenciaNFCe({"Outro"}),
            (QStringList{"Outro", "Sem internet", "Queda da SEFAZ"}));

  // A blank password stops the session before anything is set.
  c.db.exec("UPDATE zorva_pdv.parametros SET edoc_senha = '  '");
  // A second manager that was never configured, so that anything found set on it afterwards could
  // only come from the failing call.
  cupons::GerenciadorCupons h(c.sessao);
  try {
    h.setarParametrosEDocNFCe(1, TTipoConexao::tcDBE, 7, TOrigemEnvio_Log::oePDV);
    ADD_FAILURE() << "no failure";
  } catch (const cupons::ErroCupom& e) {
    EXPECT_EQ(e.mensagem(), "Atenção! Senha não configurada!");
  }
  // The password of two spaces counts as missing, and the check runs before the connection or the
  // terminal is filled in.
  EXPECT_FALSE(h.manager().conexao().configurada());
  EXPECT_FALSE(h.parametrosPdv().aberto);
  // A company without parameters changes nothing.
  g.setarParametrosEDocNFCe(99, TTipoConexao::tcDBE, 0, TOrigemEnvio_Log::oeThreadEnvio);
  // The call passed oeThreadEnvio, yet the origin is still oePDV: no argument is stored until the
  // company's parameters are found.
  EXPECT_EQ(g.origem(), TOrigemEnvio_Log::oePDV);
  EXPECT_TRUE(g.manager().conexao().configurada());
}

// Two storing rules are compared. With the document manager as origin, the row changes only on the
// word "Gravar"; with the point of sale as origin, each call writes to the row.
TEST(SessaoCupom, LogDaOperacao) {
  REQUIRE_DATABASE();
  CenarioCupom c;
  auto& g = *c.g;  // origin: the document manager
  g.RegistrarLogNFCe("primeira", &c.fita, 501);
  EXPECT_EQ(c.coluna(501, "log_operacao_venda"), "") << "an ordinary line goes to the log only";
  g.RegistrarLogNFCe("Gravar", &c.fita, 501);
  EXPECT_EQ(c.fita.linhas().size(), 1) << "\"Gravar\" adds no line";
  // "Gravar" is handled as a command: it turns the lines held so far into HTML paragraphs and
  // stores them on the coupon.
  EXPECT_EQ(c.coluna(501, "log_operacao_venda"), "<p>   primeira</p>");
  g.RegistrarLogNFCe("Gravar", &c.fita, 501);
  // The column is appended to and the log is not emptied by storing, so a second "Gravar" repeats
  // the same paragraph.
  EXPECT_EQ(c.coluna(501, "log_operacao_venda"), "<p>   primeira</p><p>   primeira</p>");

  // Point of sale: each call stores the log as it stood before its own line.
  cupons::GerenciadorCupons pdv(c.sessao);
  pdv.setarParametrosEDocNFCe(1, TTipoConexao::tcDBE, 7, TOrigemEnvio_Log::oePDV);
  cupons::LogCupomMemoria fita;
  // The colour is set before the line is added and ends up in its HTML as a style with bold text.
  pdv.corLog(cupons::CorLog::Vermelho);
  pdv.RegistrarLogNFCe("falhou & <parou>", &fita, 502);
  pdv.RegistrarLogNFCe("depois", &fita, 502);
  // The first call stored an empty log and then added its line; the second stored that line and
  // then added "depois", which is therefore absent. The &, < and > of the message are escaped.
  EXPECT_EQ(c.coluna(502, "log_operacao_venda"),
            "<p style=\"color:#ff0000\"><b>   falhou &amp; &lt;parou&gt;</b></p>");
  // Without a log object the text goes to another column, log_operacao_envio, with neither
  // indentation nor markup.
  pdv.RegistrarLogNFCe("sem fita", nullptr, 502);
  EXPECT_EQ(c.coluna(502, "log_operacao_envio"), "sem fita");
  // Coupon id 0 never touches the database.
  c.db.exec("ALTER TABLE zorva_pdv.cupom RENAME TO cupom_fora");
  // With the table renamed, a statement on it would fail, so the absence of an exception shows
  // that none was issued.
  EXPECT_NO_THROW(pdv.RegistrarLogNFCe("só na fita", &fita, 0));
  EXPECT_EQ(fita.linhas().last().texto, "   só na fita");
}

TEST(SessaoCupom, TipoDeEmissaoDosPdvs) {
  REQUIRE_DATABASE();
  CenarioCupom c;
  const QDateTime quando(QDate(2024, 6, 10), QTime(14, 30, 15));
  c.g->AtualizarTipoEmissaoPDVs("9", TTipoConexao::tcDBE, 1, "Queda da SEFAZ", quando);
  // Only one call was made, yet both terminals carry the type and the moment. The ORDER BY inside
  // the aggregate keeps the compared string stable.
  EXPECT_EQ(c.db.scalar("SELECT string_agg(tipo_emissao || ' ' || contingencia_data, ',' ORDER BY"
                        " sequencial_pdv) FROM zorva_pdv.pdv"),
            "9 2024-06-10 14:30:15,9 2024-06-10 14:30:15");
  // No date is passed, but the rows show the contingency moment stored by the previous call, so
  // the terminals must be updated first. Terminal 7 gets the plain reason, and terminal 8 a text
  // naming 7 as the source of the change.
  c.g->InserirLogTipoEmissao(7, "9", 5, 1, "Queda da SEFAZ", "CAIXA1", "OFFLINE",
                             TTipoConexao::tcDBE);
  EXPECT_EQ(c.db.scalar("SELECT string_agg(sequencial_pdv || ':' || motivo || ':' || data, '|'"
                        " ORDER BY sequencial_pdv) FROM zorva_pdv.pdv_log_tipo_emissao"),
            "7:Queda da SEFAZ:2024-06-10 14:30:15|"
            "8:Tipo Emissão Alterado pelo PDV:  7 Motivo: Queda da SEFAZ:2024-06-10 14:30:15");
  // An invalid QDateTime is stored as NULL, which clears the contingency date on both terminals.
  c.g->AtualizarTipoEmissaoPDVs("1", TTipoConexao::tcDBE, 1, "", QDateTime());
  EXPECT_EQ(c.db.scalar("SELECT count(*) FROM zorva_pdv.pdv WHERE contingencia_data IS NULL"), "2");
}

TEST(SessaoCupom, EscritoresDoCupom) {
  REQUIRE_DATABASE();
  CenarioCupom c;
  cupons::TRetornoManager r;
  r.id_documento = 502;
  r.protocolo = "135240000000001";
  r.chaveAcesso = teste::kChave2;
  // The column is read back in whole seconds, so a write at 10:00:05.9 returns as 10:00:05. The
  // two seconds of margin keep that truncation from looking like an earlier time.
  const QDateTime antes = QDateTime::currentDateTime().addSecs(-2);
  c.g->atualizarCupomAutorizado(r);  // no date: the local clock
  EXPECT_EQ(c.situacao(502), "A");
  EXPECT_GE(
      QDateTime::fromString(c.coluna(502, "to_char(data_autorizacao, 'YYYY-MM-DD HH24:MI:SS')"),
                            "yyyy-MM-dd HH:mm:ss"),
      antes);
  // 31 February cannot be parsed. The error is raised with the method's own prefix instead of
  // falling back to the local clock, as the empty date did.
  r.dataAutorizacao = "31/02/2024 10:00:00";
  try {
    c.g->atualizarCupomAutorizado(r);
    ADD_FAILURE() << "no failure";
  } catch (const cupons::ErroCupom& e) {
    EXPECT_TRUE(
        e.mensagem().startsWith("Ocorreu o seguinte erro ao atualizar a NFCe com autorizada: "));
  }
  r.dataAutorizacao = "10/06/2024 11:12:13";
  // Coupon 502 is already 'A' here: a repeated authorisation is accepted and replaces the date,
  // read as day/month/year.
  c.g->atualizarCupomAutorizado(r);
  EXPECT_EQ(c.coluna(502, "data_autorizacao"), "2024-06-10 11:12:13");

  // The emission date follows the clock only within the month and before authorisation.
  c.db.exec(
      "UPDATE zorva_pdv.cupom SET data_emissao = date_trunc('month', sysdate()) - interval '1 day'"
      " WHERE id_cupom = 501");
  // The date is the last day of the previous month, so moving it to today would change the month
  // of the document.
  const QString velha = c.coluna(501, "data_emissao");
  c.g->atualizarDataEmissaoCupom(501);
  EXPECT_EQ(c.coluna(501, "data_emissao"), velha);
  c.db.exec(
      "UPDATE zorva_pdv.cupom SET data_emissao = date_trunc('month', sysdate())"
      " WHERE id_cupom IN (501, 502)");
  // Both coupons now hold the same date and differ in their situation, so this one value serves as
  // the reference for 502, which stays, and for 501, which moves.
  const QString inicio = c.coluna(502, "data_emissao");
  c.g->atualizarDataEmissaoCupom(502);
  EXPECT_EQ(c.coluna(502, "data_emissao"), inicio) << "authorised";
  c.g->atualizarDataEmissaoCupom(501);
  EXPECT_NE(c.coluna(501, "data_emissao"), inicio);

  // Two calls in a row must differ even when they fall within the same instant.
  EXPECT_NE(c.g->GerarNFCeNumeroLote(cupons::TTipoEnvioNFCe::TeNFE),
            c.g->GerarNFCeNumeroLote(cupons::TTipoEnvioNFCe::TeNFE));
  EXPECT_EQ(c.g->buscarDescricaoSituacaoNFCe("G"), "Denegada");
}

TEST(SessaoCupom, SenhaSoPelaSessao) {
  REQUIRE_DATABASE();
  CenarioCupom c;
  // The role holds for the whole connection until it is reset, so the manager configured below
  // also runs with these reduced rights.
  c.sessao.exec(QStringLiteral("SET ROLE zorva_user"));
  try {
    c.sessao.exec(QStringLiteral("SELECT edoc_senha FROM zorva_pdv.parametros"));
    ADD_FAILURE() << "the password was readable";
  } catch (const data::DatabaseError& e) {
    // 42501 is PostgreSQL's code for insufficient privilege; another error, such as a missing
    // column, would not prove the protection.
    EXPECT_EQ(e.sqlState(), "42501");
  }
  cupons::GerenciadorCupons g(c.sessao);
  g.setarParametrosEDocNFCe(1, TTipoConexao::tcDBE, 7, TOrigemEnvio_Log::oePDV);
  // The same role that cannot select the column still gets a working session, so the password is
  // obtained by a route other than a plain SELECT.
  EXPECT_TRUE(g.manager().conexao().cookie().endsWith("&senha=segredo;"));
  c.sessao.exec(QStringLiteral("RESET ROLE"));
}
