// Bar codes typed into the payment-modality editor: the bank-slip pages (bar code or
// typeable line checked when the entry is left or Enter is pressed, the split, the
// clear buttons, the bar-code type of the issuing bank) and the utility and tax pages
// (a collection code or its four blocks, both moduli, amount and due date).
//
// The vectors follow FEBRABAN's layouts and were worked out by hand twice:
//   bank slip: general digit modulo 11 (weights 2..9 from the right over the 43 other
//   digits, 0, 10 and 11 giving 1); typeable-line fields modulo 10 (weights 2, 1 from
//   the right, digit sums);
//   collection code: value identifier 6/7 modulo 10, otherwise modulo 11 (remainders 0
//   and 1 giving 0); each block of 11 digits with its own digit.
#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <QDate>
#include <QDialog>
#include <functional>
#include <memory>

#include "tests/support/TestDatabase.h"
#include "platform/data/MemDataSet.h"
#include "platform/data/Query.h"
#include "platform/data/Session.h"
#include "frame/dialogs/C_PesquisaGlobal.h"
#include "frame/U_Library.h"
#include "payment_modality/rules/CodigoArrecadacao.h"
#include "payment_modality/rules/CodigoBarras.h"
#include "payment_modality/windows/EntradaCodigoModalidade.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/ModalRunner.h"
#include "platform/widgets/SilentAbort.h"

namespace {

using data::FieldType;
using namespace modalidade;
using widgets::MsgIcon;

// Bank 001, currency 9, factor 1000, 123.45, free field 0000001234567890123456789.
const QString BC1 = QStringLiteral("00196100000000123450000001234567890123456789");
const QString TL1 = QStringLiteral("00190000090123456789701234567897610000000012345");
// Bank 341, factor 1234, 1500.00.
const QString BC2 = QStringLiteral("34192123400001500001090000000012345678901234");
const QString TL2 = QStringLiteral("34191090080000001234456789012343212340000150000");
// Bank 033, factor 9999, 987.65.
const QString BC3 = QStringLiteral("03399999900000987659123456700000000123450102");
const QString TL3 = QStringLiteral("03399123475670000000501234501029999990000098765");

QString troca(QString s, int posicao, QChar c) {
  s[posicao - 1] = c;
  return s;
}

// The editor's record, the title and the controls, with the split recorded.
struct Editor {
  TelaMemoria tela;
  data::MemDataSet reg, titulo;
  ContextoModalidade ctx;
  widgets::ScriptedDialogs dialogs;
  int divisoes = 0, grades = 0;
  QStringList saidas;

  explicit Editor(double banco, const QString& modalidade, QVariant bancoFornecedor = 341,
                  QDate emissao = QDate(2025, 1, 2)) {
    reg.setFieldDefs({{"MODALIDADE_PAGAMENTO"},
                      {"CODIGO_BANCO_MODALIDADE", FieldType::Float},
                      {"CODIGO_BANCO_FORNECEDOR", FieldType::Float},
                      {"ID_TIPO_CODBAR", FieldType::Float},
                      {"CODIGO_BARRA_BOLETO"},
                      {"LINHA_DIGITAVEL_BOLETO"},
                      {"LINHA_DIGITAVEL_BLOCO1"},
                      {"LINHA_DIGITAVEL_BLOCO2"},
                      {"LINHA_DIGITAVEL_BLOCO3"},
                      {"LINHA_DIGITAVEL_BLOCO4"},
                      {"VALOR", FieldType::Float},
                      {"VALOR_DOCUMENTO", FieldType::Float},
                      {"DATA_VENCIMENTO_BOLETO", FieldType::Date}});
    reg.open();
    reg.appendRow({modalidade, banco, bancoFornecedor, QVariant(), QStringLiteral("ANTIGO"),
                   QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), 10.0, 10.0,
                   QDate(2030, 1, 1)});
    reg.edit();
    titulo.setFieldDefs({{"DATA_EMISSAO", FieldType::Date}});
    titulo.open();
    titulo.appendRow({emissao});
    ctx.tela = &tela;
    ctx.registro = &reg;
    ctx.titulo = &titulo;
    ctx.SetarCodBarraBoleto = [this] { ++divisoes; };
    ctx.MontaGridCamposBoleto = [this] { ++grades; };
    ctx.saida = [this](const QString& c) { saidas << c; };
  }

  // Runs a handler; true when it stopped silently.
  static bool para(const std::function<void()>& f) {
    try {
      f();
      return false;
    } catch (const widgets::SilentAbort&) {
      return true;
    }
  }
  QString mensagem() const {
    return dialogs.messages().isEmpty() ? QString() : dialogs.messages().last().text;
  }
  QVariant v(const char* c) const { return reg.fieldByName(QString::fromLatin1(c)).value(); }
  QString s(const char* c) const { return reg.fieldByName(QString::fromLatin1(c)).asString(); }
  void poe(const char* c, const QVariant& x) {
    reg.fieldByName(QString::fromLatin1(c)).setValue(x);
  }
};

const PaginaBoleto& pagina(const char* entrada) {
  const PaginaBoleto* p = PaginaBoletoDoControle(QString::fromLatin1(entrada));
  EXPECT_NE(p, nullptr) << entrada;
  return *p;
}

// Leaving the entry edit, page by page: the page's modalities are checked, by layout,
// with the exact messages; a refusal keeps the focus, stops and leaves the record and the
// split alone. A typeable line is checked through its bar code too, so a wrong amount,
// factor or general digit and a letter in positions 33 to 47 are refused.
TEST(EntradaBoleto, LeavingTheEntryChecksThePagesModalities) {
  const QString pontuada = QStringLiteral("00190.00009 01234.567897 01234.567897 6 10000000012345");
  const struct {
    int banco;
    const char* entrada;
    const char* modalidade;
    int leiaute;
    QString texto;
    QString mensagem;  // empty: accepted
    int divisoes;      // splits run by leaving the edit
  } casos[] = {
      {1, "edtCodBarBB", "30", 0, BC1, {}, 0},
      {1, "edtCodBarBB", "31", 1, TL1, {}, 1},
      {1, "edtCodBarBB", "30", 0, troca(BC1, 20, u'1'), titulos::MsgCodigoBarraIncorreto, 0},
      {1, "edtCodBarBB", "30", 0, troca(BC1, 5, u'7'), titulos::MsgCodigoBarraIncorreto, 0},
      {1, "edtCodBarBB", "30", 0, troca(BC1, 30, u'A'), titulos::MsgCodigoBarraIncorreto, 0},
      {1, "edtCodBarBB", "30", 0, BC1.left(43), titulos::MsgQuantidadeCodigoBarra, 0},
      {1, "edtCodBarBB", "30", 0, BC1 + u'0', titulos::MsgQuantidadeCodigoBarra, 0},
      {1, "edtCodBarBB", "30", 0, BC1.left(19) + u' ' + BC1.mid(19),
       titulos::MsgQuantidadeCodigoBarra, 0},
      {1, "edtCodBarBB", "30", 0, u' ' + BC1.left(43), titulos::MsgCodigoBarraIncorreto, 0},
      {341, "edtCodBarItau", "19", 1, TL2, {}, 1},
      {341, "edtCodBarItau", "13", 1, pontuada, titulos::MsgQuantidadeLinhaDigitavel, 0},
      {341, "edtCodBarItau", "28", 1, TL1.left(46), titulos::MsgQuantidadeLinhaDigitavel, 0},
      {341, "edtCodBarItau", "28", 1, TL1 + u'5', titulos::MsgQuantidadeLinhaDigitavel, 0},
      {341, "edtCodBarItau", "30", 1, troca(TL1, 47, u'6'), titulos::MsgLinhaDigitavelIncorreta, 0},
      {341, "edtCodBarItau", "30", 1, troca(TL1, 35, u'1'), titulos::MsgLinhaDigitavelIncorreta, 0},
      {341, "edtCodBarItau", "30", 1, troca(TL1, 33, u'7'), titulos::MsgLinhaDigitavelIncorreta, 0},
      {341, "edtCodBarItau", "30", 1, troca(TL1, 40, u'X'), titulos::MsgLinhaDigitavelIncorreta, 0},
      {341, "edtCodBarItau", "30", 1, troca(TL1, 10, u'0'), titulos::MsgLinhaDigitavelIncorreta, 0},
      {341, "edtCodBarItau", "31", 1, troca(TL1, 27, u'-'), titulos::MsgLinhaDigitavelIncorreta, 0},
      {237, "edtCodBarBradesco", "19", 0, BC2, {}, 0},
      {237, "ed_Codigo_Barra", "31", 1, TL3, {}, 1},
      {399, "edtCodBarHSBC", "31", 0, BC2.left(40), titulos::MsgQuantidadeCodigoBarra, 0},
      {745, "edtCodBarCtb", "081", 0, QStringLiteral("garbage"), titulos::MsgQuantidadeCodigoBarra,
       0},
      {756, "EdtCodBarraSicoob", "31", 1, TL2, {}, 1},
      {422, "edtSafraCodBarraTT", "COB", 0, BC3, {}, 0},
      {422, "edtSafraCodBarraTT", "CAB", 1, troca(TL3, 45, u'0'),
       titulos::MsgLinhaDigitavelIncorreta, 0},
      {637, "edtSofisaCodBarraTT", "30", 0, BC1.left(44 - 1) + u'.',
       titulos::MsgCodigoBarraIncorreto, 0},
      {41, "edtBanrisulCodBarraTT", "30", 1, TL1.left(47 - 2), titulos::MsgQuantidadeLinhaDigitavel,
       0},
      // Modalities that take no slip here: nothing is checked; the typeable-line layout
      // still hands the text to the split.
      {1, "edtCodBarBB", "01", 1, QStringLiteral("abc"), {}, 1},
      {1, "edtCodBarBB", "01", 0, QStringLiteral("abc"), {}, 0},
      {745, "edtCodBarCtb", "01", 1, QStringLiteral("1 2"), {}, 1},
      {422, "edtSafraCodBarraTT", "CC", 0, QStringLiteral("abc"), {}, 0},
      {637, "edtSofisaCodBarraTT", "3", 0, QStringLiteral("abc"), {}, 0},
      {41, "edtBanrisulCodBarraTT", "", 0, QStringLiteral("abc"), {}, 0},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.entrada) + " " + c.modalidade + " " + c.texto.toStdString());
    Editor e(c.banco, QString::fromLatin1(c.modalidade));
    const PaginaBoleto& p = pagina(c.entrada);
    e.tela.setItemIndex(p.leiaute, c.leiaute);
    e.tela.setTexto(p.entrada, c.texto);
    const bool parou = Editor::para([&] { SaidaEntradaBoleto(e.ctx, p); });
    EXPECT_EQ(parou, !c.mensagem.isEmpty());
    EXPECT_EQ(e.mensagem(), c.mensagem);
    if (!c.mensagem.isEmpty()) {
      EXPECT_EQ(e.dialogs.messages().last().icon, MsgIcon::Error);
      EXPECT_EQ(e.tela.foco, p.entrada);
    }
    EXPECT_EQ(e.divisoes, c.divisoes);
    EXPECT_EQ(e.tela.texto(p.entrada), c.texto);
    EXPECT_EQ(e.s("CODIGO_BARRA_BOLETO"), QStringLiteral("ANTIGO"));
  }
}

// Enter hands the text to the split, after the same check, so that nothing refused
// reaches the record; empty text and "!" never reach it (nor on leaving the edit), and
// Citibank trims before deciding.
TEST(EntradaBoleto, EnterSplitsOnlyWhatPassesTheCheck) {
  const struct {
    const char* entrada;
    const char* modalidade;
    int leiaute;
    QString texto;
    int tecla;
    bool para;
    int divisoes;
  } casos[] = {
      {"edtCodBarBB", "30", 0, BC1, Qt::Key_Return, false, 1},
      {"edtCodBarBB", "30", 1, TL1, Qt::Key_Enter, false, 1},
      {"edtCodBarBB", "30", 0, troca(BC1, 44, u'0'), Qt::Key_Return, true, 0},
      {"edtCodBarBB", "30", 1, troca(TL1, 47, u'9'), Qt::Key_Return, true, 0},
      {"edtCodBarBB", "01", 0, QStringLiteral("abc"), Qt::Key_Return, false, 1},
      {"edtCodBarBB", "30", 0, BC1, Qt::Key_Tab, false, 0},
      {"edtCodBarBB", "30", 0, BC1, Qt::Key_A, false, 0},
      {"edtCodBarBB", "01", 1, QStringLiteral("!"), Qt::Key_Return, false, 0},
      {"edtCodBarBB", "01", 1, QString(), Qt::Key_Return, false, 0},
      {"edtCodBarCtb", "01", 1, QStringLiteral("   "), Qt::Key_Return, false, 0},
      {"edtCodBarCtb", "01", 1, QStringLiteral(" ! "), Qt::Key_Return, false, 0},
      {"edtCodBarItau", "01", 1, QStringLiteral("   "), Qt::Key_Return, false, 1},
      {"EdtCodBarraSicoob", "30", 0, BC2.left(30), Qt::Key_Return, true, 0},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.entrada) + " " + c.texto.toStdString());
    Editor e(1, QString::fromLatin1(c.modalidade));
    const PaginaBoleto& p = pagina(c.entrada);
    e.tela.setItemIndex(p.leiaute, c.leiaute);
    e.tela.setTexto(p.entrada, c.texto);
    EXPECT_EQ(Editor::para([&] { TeclaEntradaBoleto(e.ctx, p, c.tecla); }), c.para);
    EXPECT_EQ(e.divisoes, c.divisoes);
  }
  // "!" on leaving a typeable-line entry of an unchecked modality is not split either.
  Editor e(1, QStringLiteral("01"));
  e.tela.setItemIndex(QStringLiteral("rgTipoLayoutBB"), 1);
  e.tela.setTexto(QStringLiteral("edtCodBarBB"), QStringLiteral("!"));
  edtCodBarBBExit(e.ctx);
  EXPECT_EQ(e.divisoes, 0);
}

// Santander's check writes the bar code: a typeable line as the bar code it stands for
// (its position 33 becoming position 5), a bar code as typed; a refused entry, another
// modality or a record not being edited write nothing.
TEST(EntradaBoleto, SantanderStoresTheBarCodeOfWhatPassed) {
  const struct {
    const char* modalidade;
    int leiaute;
    QString texto;
    bool editando;
    QString gravado;
  } casos[] = {
      {"30", 1, TL1, true, BC1},
      {"11", 1, TL3, true, BC3},
      {"31", 0, BC2, true, BC2},
      {"31", 1, troca(TL1, 40, u'1'), true, QStringLiteral("ANTIGO")},
      {"01", 1, TL1, true, QStringLiteral("ANTIGO")},
      {"30", 1, TL1, false, QStringLiteral("ANTIGO")},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.texto.toStdString());
    Editor e(33, QString::fromLatin1(c.modalidade));
    if (!c.editando) e.reg.post();
    e.tela.setItemIndex(QStringLiteral("rgTipoLayoutSantander"), c.leiaute);
    e.tela.setTexto(QStringLiteral("edtCodBarSantander"), c.texto);
    Editor::para([&] { edtCodBarSantanderExit(e.ctx); });
    EXPECT_EQ(e.s("CODIGO_BARRA_BOLETO"), c.gravado);
  }
}

// Sicoob, Safra, Sofisa and Banrisul want the issuing bank before anything else, even a
// valid code; an empty entry asks nothing.
TEST(EntradaBoleto, FormBPagesAskForTheIssuingBankFirst) {
  for (const char* entrada : {"EdtCodBarraSicoob", "edtSafraCodBarraTT", "edtSofisaCodBarraTT",
                              "edtBanrisulCodBarraTT"}) {
    SCOPED_TRACE(entrada);
    const PaginaBoleto& p = pagina(entrada);
    {
      Editor e(p.banco, p.modalidades.first(), QVariant());
      e.tela.setTexto(p.entrada, BC1);
      EXPECT_TRUE(Editor::para([&] { SaidaEntradaBoleto(e.ctx, p); }));
      ASSERT_EQ(e.dialogs.messages().size(), 1);
      const auto& m = e.dialogs.messages().first();
      EXPECT_EQ(m.caption, QStringLiteral(".:: Advertência ::."));
      EXPECT_EQ(m.text, QStringLiteral("Informe o banco do fornecedor/pagamento para continuar!"));
      EXPECT_EQ(m.icon, MsgIcon::Warning);
      EXPECT_EQ(e.tela.foco, p.bancoFavorecido);
      e.tela.setTexto(p.entrada, QString());
      EXPECT_FALSE(Editor::para([&] { SaidaEntradaBoleto(e.ctx, p); }));
    }
  }
  // Form A pages go straight to the check.
  Editor e(1, QStringLiteral("30"), QVariant());
  e.tela.setItemIndex(QStringLiteral("rgTipoLayoutBB"), 0);
  e.tela.setTexto(QStringLiteral("edtCodBarBB"), BC1);
  EXPECT_FALSE(Editor::para([&] { edtCodBarBBExit(e.ctx); }));
}

// Every page's clear button and type edit belong to its entry: the clear button empties
// and focuses the entry; the type edit without an issuing bank warns and sends the focus
// to the page's bank edit; the type look-up without one moves the focus there silently.
TEST(EntradaBoleto, EachPagesButtonsServeItsOwnEntry) {
  const struct {
    void (*limpar)(ContextoModalidade&);
    void (*tipoExit)(ContextoModalidade&);
    void (*pesquisa)(ContextoModalidade&);
    const char* entrada;
    const char* bancoFavorecido;
  } casos[] = {
      {btnApagaCodBarBBClick, dbtTipoCodBarBBExit, psqTipoCodBarBBClick, "edtCodBarBB",
       "dbtCodBancoFornBB"},
      {SpeedButton1Click, dbtTipoCodBarExit, psqTipoCodBarClick, "ed_Codigo_Barra", "edBanco"},
      {SpeedButton26Click, dbtTipoCodBarBradescoExit, psqTipoCodBarbradescoClick,
       "edtCodBarBradesco", "dbtCodBancoFornBradesco"},
      {SpeedButton12Click, dbtTipoCodBarHSBCExit, psqTipoCodBarHSBCClick, "edtCodBarHSBC",
       "DBEdit13"},
      {SpeedButton16Click, dbtTipoCodBarRealExit, psqTipoCodBarRealClick, "edtCodBarReal",
       "dbtCodBancoFornReal"},
      {SpeedButton18Click, dbtTipoCodBarUnbExit, psqTipoCodBarUnbClick, "edtCodBarUnb",
       "dbtCodBancoFornUnb"},
      {SpeedButton20Click, dbtTipoCodBarCtbExit, psqTipoCodBarCtbClick, "edtCodBarCtb",
       "dbtCodBancoFornCtb"},
      {SpeedButton22Click, dbtTipoCodBarItauExit, psqTipoCodBarItauClick, "edtCodBarItau",
       "dbtCodBancoFornItau"},
      {SpeedButton23Click, dbtTipoCodBarSantanderExit, psqTipoCodBarSantanderClick,
       "edtCodBarSantander", "dbtCodBancoFornSantander"},
      {SpBCodigoBarraSicoobClick, DBEdTipoCodBarSicoobExit, SpBTipoCodigoBarraSicoobClick,
       "EdtCodBarraSicoob", "DBEdtCodBancoFornSicoob"},
      {btnSafraCodBarraLimpaClick, edtSafraTipoCodBarraTTExit, btnSafraTipoCodigoBarraClick,
       "edtSafraCodBarraTT", "edtSafraBancoFornecedorTT"},
      {btnSofisaCodBarraLimpaClick, edtSofisaTipoCodBarraTTExit, btnSofisaTipoCodigoBarraClick,
       "edtSofisaCodBarraTT", "edtSofisaBancoFornecedorTT"},
      {btnBanrisulCodBarraLimpaClick, edtBanrisulTipoCodBarraTTExit,
       btnBanrisulTipoCodigoBarraClick, "edtBanrisulCodBarraTT", "edtBanrisulBancoFornecedorTT"},
  };
  ASSERT_EQ(std::size(casos), size_t(PaginasBoleto().size()));
  for (const auto& c : casos) {
    SCOPED_TRACE(c.entrada);
    const QString entrada = QString::fromLatin1(c.entrada);
    Editor e(1, QStringLiteral("30"), QVariant());
    e.tela.setTexto(entrada, BC1);
    c.limpar(e.ctx);
    EXPECT_EQ(e.tela.texto(entrada), QString());
    EXPECT_EQ(e.tela.foco, entrada);

    c.pesquisa(e.ctx);
    EXPECT_EQ(e.tela.foco, QString::fromLatin1(c.bancoFavorecido));
    EXPECT_TRUE(e.dialogs.messages().isEmpty());

    e.tela.foco.clear();
    EXPECT_TRUE(Editor::para([&] { c.tipoExit(e.ctx); }));
    EXPECT_EQ(e.mensagem(),
              QStringLiteral("Informe o banco do fornecedor/pagamento para continuar!"));
    EXPECT_EQ(e.tela.foco, QString::fromLatin1(c.bancoFavorecido));
    EXPECT_EQ(e.grades, 0);
  }
}

// F3 in a type edit opens the look-up only where the page lets it: form A pages by the
// look-up button's (Banco do Brasil: the type edit's) enabled flag, form B pages by the
// button's visibility. Without an issuing bank the look-up only moves the focus.
TEST(EntradaBoleto, F3RunsTheTypeLookUpWhenThePageAllows) {
  const struct {
    const char* tipo;
    const char* desligado;  // control switched off
    bool oculto;            // hidden rather than disabled
    bool abre;
  } casos[] = {
      {"dbtTipoCodBarItau", "", false, true},
      {"dbtTipoCodBarItau", "psqTipoCodBarItau", false, false},
      {"dbtTipoCodBarItau", "psqTipoCodBarItau", true, true},
      {"dbtTipoCodBarBB", "psqTipoCodBarBB", false, true},
      {"dbtTipoCodBarBB", "dbtTipoCodBarBB", false, false},
      {"DBEdTipoCodBarSicoob", "SpBTipoCodigoBarraSicoob", false, true},
      {"DBEdTipoCodBarSicoob", "SpBTipoCodigoBarraSicoob", true, false},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.tipo) + " " + c.desligado);
    Editor e(1, QStringLiteral("30"), QVariant());
    const PaginaBoleto& p = pagina(c.tipo);
    if (c.oculto)
      e.tela.setVisivel(QString::fromLatin1(c.desligado), false);
    else if (*c.desligado)
      e.tela.setHabilitado(QString::fromLatin1(c.desligado), false);
    TeclaTipoCodBar(e.ctx, p, Qt::Key_F2);
    EXPECT_EQ(e.tela.foco, QString());
    TeclaTipoCodBar(e.ctx, p, Qt::Key_F3);
    EXPECT_EQ(e.tela.foco, c.abre ? p.bancoFavorecido : QString());
  }
}

// The Pag-For layout group names its choice in the label and rebuilds the grid, through
// the issuing bank's exit when the record has one.
TEST(EntradaBoleto, PagForLayoutGroupRetitlesAndRebuilds) {
  Editor e(237, QStringLiteral("31"), QVariant());
  e.tela.setItemIndex(QStringLiteral("rg_Linha_Barra"), 1);
  rg_Linha_BarraClick(e.ctx);
  EXPECT_EQ(e.tela.legenda(QStringLiteral("lb_Linha_Barra")), QStringLiteral("Linha Digitável"));
  EXPECT_EQ(e.grades, 1);
  EXPECT_TRUE(e.saidas.isEmpty());
  e.poe("CODIGO_BANCO_FORNECEDOR", 237);
  e.tela.setItemIndex(QStringLiteral("rg_Linha_Barra"), 0);
  rg_Linha_BarraClick(e.ctx);
  EXPECT_EQ(e.tela.legenda(QStringLiteral("lb_Linha_Barra")), QStringLiteral("Código de Barra"));
  EXPECT_EQ(e.grades, 1);
  EXPECT_EQ(e.saidas, QStringList{QStringLiteral("edBanco")});
}

TEST(EntradaBoleto, PageOfThePayingBank) {
  EXPECT_EQ(PaginaBoletoDoBanco(237, QStringLiteral("CNAB 240"))->entrada,
            QStringLiteral("edtCodBarBradesco"));
  EXPECT_EQ(PaginaBoletoDoBanco(237, QStringLiteral("cnab 240"))->entrada,
            QStringLiteral("ed_Codigo_Barra"));
  EXPECT_EQ(PaginaBoletoDoBanco(33, QString())->entrada, QStringLiteral("edtCodBarSantander"));
  EXPECT_EQ(PaginaBoletoDoBanco(104, QString()), nullptr);
}

// ---- bar-code types against the database ---------------------------------------------------

class TipoCodBar : public ::testing::Test {
 public:
  void SetUp() override {
    REQUIRE_DATABASE();
    db = std::make_unique<testing_support::TestDatabase>();
    ASSERT_TRUE(db->exec(QStringLiteral(
        "UPDATE zorva_fin.tipo_codbar SET codigo_barra_padrao = 0 WHERE codigo_banco = 104;"
        "INSERT INTO zorva_fin.tipo_codbar (id_tipo_codbar, codigo_banco, descricao) VALUES"
        " (901, 341, 'Itaú boleto de outro banco'), (902, 237, 'Bradesco de outro banco')")));
    conexao = db->connect(QStringLiteral("joao"));
    PQclear(PQexec(conexao, "SET ROLE zorva_user"));
    sessao = std::make_unique<data::Session>();
    sessao->adopt(conexao);
  }
  void TearDown() override {
    if (sessao) sessao->drop();
    sessao.reset();
    if (conexao) PQfinish(conexao);
  }
  std::unique_ptr<testing_support::TestDatabase> db;
  PGconn* conexao = nullptr;
  std::unique_ptr<data::Session> sessao;
};

TEST_F(TipoCodBar, DefaultTypeOfABank) {
  const double padrao341 =
      db->scalar(QStringLiteral("SELECT id_tipo_codbar FROM zorva_fin.tipo_codbar WHERE "
                                "codigo_banco = 341 AND codigo_barra_padrao = 1"))
          .toDouble();
  ASSERT_GT(padrao341, 0);
  EXPECT_EQ(TipoCodBarPadrao(*sessao, 341), padrao341);
  EXPECT_EQ(TipoCodBarPadrao(*sessao, 104), 0);
  EXPECT_EQ(TipoCodBarPadrao(*sessao, 9999), 0);
}

// Leaving the type edit names the type of the issuing bank (a type of another bank, or
// none, leaves the label empty) and rebuilds the grid.
TEST_F(TipoCodBar, TypeExitShowsTheIssuingBanksDescription) {
  const struct {
    QVariant tipo;
    QVariant banco;
    QString legenda;
  } casos[] = {
      {901, 341, QStringLiteral("Itaú boleto de outro banco")},
      {902, 341, QString()},
      {QVariant(), 341, QString()},
      {902, 237, QStringLiteral("Bradesco de outro banco")},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.tipo.toString().toStdString());
    Editor e(341, QStringLiteral("30"), c.banco);
    e.ctx.sessao = sessao.get();
    e.poe("ID_TIPO_CODBAR", c.tipo);
    e.tela.setLegenda(QStringLiteral("lblTipoCodBarItau"), QStringLiteral("antes"));
    dbtTipoCodBarItauExit(e.ctx);
    EXPECT_EQ(e.tela.legenda(QStringLiteral("lblTipoCodBarItau")), c.legenda);
    EXPECT_EQ(e.grades, 1);
  }
}

// The look-up's statement lists the bank's own types with the word bound.
TEST_F(TipoCodBar, LookUpListsTheBanksTypesByWord) {
  data::Query q(*sessao);
  q.setSql(SqlPesquisaTipoCodBar());
  q.paramByName(QStringLiteral("codigo_banco")).setAsFloat(341);
  q.paramByName(QStringLiteral("WordSearch")).setAsString(QStringLiteral("%OUTRO%"));
  q.open();
  ASSERT_EQ(q.recordCount(), 1);
  EXPECT_EQ(q.field(0).fieldName(), QStringLiteral("Descrição"));
  EXPECT_EQ(q.field(1).asFloat(), 901);
  EXPECT_EQ(q.field(1).fieldName(), QStringLiteral("Código"));
}

// The look-up in the module's search dialog lists only the issuing bank's types; a pick
// is written into the record, named in the label and rebuilds the grid; a cancel changes
// nothing.
TEST_F(TipoCodBar, LookUpPickWritesTheTypeAndRunsTheExit) {
  frame::Load();
  frame::DBSync(db->conn());
  for (const QVariant& escolhido : {QVariant(901), QVariant()}) {
    SCOPED_TRACE(escolhido.toString().toStdString());
    Editor e(341, QStringLiteral("30"), 341);
    e.ctx.sessao = sessao.get();
    QStringList listados;
    const bool abriu =
        widgets::ModalRunner::withNextModal([&] { psqTipoCodBarItauClick(e.ctx); },
                                            [&](QDialog& d) {
                                              data::Query* q = F_PesquisaGlobal->Query;
                                              for (q->first(); !q->eof(); q->next())
                                                listados << q->field(1).asString();
                                              if (escolhido.isNull()) return d.reject();
                                              q->locate(q->field(1).fieldName(), escolhido);
                                              d.accept();
                                            });
    EXPECT_TRUE(abriu);
    listados.sort();
    const QString padrao = db->scalar(QStringLiteral(
        "SELECT id_tipo_codbar FROM zorva_fin.tipo_codbar WHERE codigo_banco = 341 AND "
        "codigo_barra_padrao = 1"));
    QStringList esperados =
        db->scalar(QStringLiteral("SELECT string_agg(id_tipo_codbar::text, ',') FROM "
                                  "zorva_fin.tipo_codbar WHERE codigo_banco = 341"))
            .split(u',');
    esperados.sort();
    EXPECT_EQ(listados, esperados);
    EXPECT_TRUE(esperados.contains(padrao));
    EXPECT_EQ(e.v("ID_TIPO_CODBAR").toDouble(), escolhido.toDouble());
    EXPECT_EQ(e.tela.legenda(QStringLiteral("lblTipoCodBarItau")),
              escolhido.isNull() ? QString() : QStringLiteral("Itaú boleto de outro banco"));
    EXPECT_EQ(e.grades, escolhido.isNull() ? 0 : 1);
  }
  frame::LibExit();
  frame::Unload();
}

// ---- utility and tax codes ------------------------------------------------------------------

// Value identifier 6, modulo 10, 123.45, due 2025-01-31.
const QString CA10 = QStringLiteral("82680000001234501232025013100000000000000000");
const QString CA10_L[4] = {"826800000018", "234501232024", "501310000002", "000000000000"};
// Value identifier 8, modulo 11, remainder 10 (digit 1).
const QString CA11 = QStringLiteral("82810000001234501232025013100000000000000000");
const QString CA11_L[4] = {"828100000011", "234501232025", "501310000009", "000000000000"};
// Modulo 11 remainder 0 (digit 0), 123.54.
const QString CA11R0 = QStringLiteral("82800000001235401232025013100000000000000000");
// Segment 6: the due date from position 24.
const QString CA6 = QStringLiteral("86680000001234512345678202501310000000000000");
// A month 13 in the free field.
const QString CAM13 = QStringLiteral("82640000001234501232025133100000000000000000");
// Value identifier 7: a reference quantity, modulo 10.
const QString CA7 = QStringLiteral("81700000001000000012025063000000000000000000");
// Value identifier 9: a reference quantity, modulo 11.
const QString CA9 = QStringLiteral("81910000000050000012026040100000000000000000");

const PaginaArrecadacao& paginaArr(double banco) { return *PaginaArrecadacaoDoBanco(banco); }

// Leaving the bar-code edit: a right code fills the blocks, the line, the amount and the
// due date; a wrong one (digit, length, characters) stops with the message and derives
// nothing. Reference codes (7, 9) do not give an amount and leave the value editable.
TEST(Arrecadacao, BarCodeExitDerivesTheBlocksAmountAndDueDate) {
  const struct {
    int banco;
    QString codigo;
    QString mensagem;
    QString linha;
    QVariant valor;
    QDate vencimento;  // invalid: keeps 2030-01-01, the edit stays editable
  } casos[] = {
      {237, CA10, {}, CA10_L[0] + CA10_L[1] + CA10_L[2] + CA10_L[3], 123.45, QDate(2025, 1, 31)},
      {33, CA11, {}, CA11_L[0] + CA11_L[1] + CA11_L[2] + CA11_L[3], 123.45, QDate(2025, 1, 31)},
      {756,
       CA11R0,
       {},
       "828000000010235401232021501310000009000000000000",
       123.54,
       QDate(2025, 1, 31)},
      {637,
       CA6,
       {},
       "866800000014234512345674820250131001000000000000",
       123.45,
       QDate(2025, 1, 31)},
      {41, CAM13, {}, "826400000012234501232024513310000007000000000000", 123.45, {}},
      {237, CA7, {}, "817000000015000000012021506300000003000000000000", 10.0, QDate(2025, 6, 30)},
      {237, CA9, {}, "819100000004050000012021604010000004000000000000", 10.0, QDate(2026, 4, 1)},
      {237, troca(CA10, 4, u'9'), titulos::MsgDigitoArrecadacao, {}, 10.0, {}},
      {237, troca(CA11, 30, u'7'), titulos::MsgDigitoArrecadacao, {}, 10.0, {}},
      {237, troca(CA10, 12, u'A'), titulos::MsgDigitoArrecadacao, {}, 10.0, {}},
      {237, CA10.left(43), titulos::MsgQuantidadeCodigoArrecadacao, {}, 10.0, {}},
      {237, CA10 + u'0', titulos::MsgQuantidadeCodigoArrecadacao, {}, 10.0, {}},
      {237,
       CA10.left(11) + u' ' + CA10.mid(11),
       titulos::MsgQuantidadeCodigoArrecadacao,
       {},
       10.0,
       {}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.codigo.toStdString());
    Editor e(c.banco, QStringLiteral("11"));
    const PaginaArrecadacao& p = paginaArr(c.banco);
    e.poe("CODIGO_BARRA_BOLETO", c.codigo);
    const bool parou = Editor::para([&] { SaidaCodigoArrecadacao(e.ctx, p); });
    EXPECT_EQ(parou, !c.mensagem.isEmpty());
    EXPECT_EQ(e.mensagem(), c.mensagem);
    EXPECT_EQ(e.s("LINHA_DIGITAVEL_BOLETO"), c.linha);
    for (int n = 0; n < 4; ++n) {
      EXPECT_EQ(e.s(("LINHA_DIGITAVEL_BLOCO" + std::to_string(n + 1)).c_str()),
                c.linha.mid(12 * n, 12));
    }
    EXPECT_DOUBLE_EQ(e.v("VALOR").toDouble(), c.valor.toDouble());
    EXPECT_DOUBLE_EQ(e.v("VALOR_DOCUMENTO").toDouble(), c.banco == 33 ? c.valor.toDouble() : 10.0);
    EXPECT_EQ(e.v("DATA_VENCIMENTO_BOLETO").toDate(),
              c.vencimento.isValid() ? c.vencimento : QDate(2030, 1, 1));
    EXPECT_EQ(e.s("CODIGO_BARRA_BOLETO"), c.codigo);
    if (c.mensagem.isEmpty()) {
      EXPECT_EQ(e.tela.somenteLeitura(p.vencimento), c.vencimento.isValid());
      EXPECT_EQ(e.tela.somenteLeitura(p.valor), c.valor.toDouble() != 10.0);
    } else {
      EXPECT_EQ(e.dialogs.messages().last().icon, MsgIcon::Error);
      EXPECT_EQ(e.tela.foco, p.codigo);
    }
  }
}

// A due date before the title's emission is no due date; an empty code asks nothing.
TEST(Arrecadacao, DueDateBeforeEmissionAndEmptyCode) {
  Editor e(237, QStringLiteral("11"), 341, QDate(2025, 2, 1));
  const PaginaArrecadacao& p = paginaArr(237);
  e.poe("CODIGO_BARRA_BOLETO", CA10);
  SaidaCodigoArrecadacao(e.ctx, p);
  EXPECT_EQ(e.v("DATA_VENCIMENTO_BOLETO").toDate(), QDate(2030, 1, 1));
  EXPECT_FALSE(e.tela.somenteLeitura(p.vencimento));
  EXPECT_DOUBLE_EQ(e.v("VALOR").toDouble(), 123.45);

  Editor v(237, QStringLiteral("11"));
  v.poe("CODIGO_BARRA_BOLETO", QString());
  SaidaCodigoArrecadacao(v.ctx, p);
  EXPECT_TRUE(v.dialogs.messages().isEmpty());
  EXPECT_TRUE(v.v("LINHA_DIGITAVEL_BOLETO").isNull());
}

// Block entry, one block left at a time, in block mode only: wrong length, block 1
// missing and a wrong block digit stop with their messages (focus per page); the fourth
// block of a right line writes the bar code and everything it derives; a line whose
// blocks hold but whose general digit does not writes nothing.
TEST(Arrecadacao, BlocksAreCheckedOneByOneAndAssembled) {
  const QString digitoGeralErrado[4] = {"828200000013", CA11_L[1], CA11_L[2], CA11_L[3]};
  struct Passo {
    int bloco;  // 1..4
    QString texto;
    QString mensagem;
    MsgIcon icone;
  };
  const struct {
    int banco;
    int leiaute;
    std::vector<Passo> passos;
    QString foco;    // after the last step
    QString codigo;  // CODIGO_BARRA_BOLETO at the end
    QVariant valor;
  } casos[] = {
      // Mode "bar code": block exits do nothing.
      {237, 0, {{2, "123", {}, MsgIcon::Error}}, {}, "ANTIGO", 10.0},
      {237,
       1,
       {{1, "82680000001", titulos::MsgTamanhoBloco, MsgIcon::Warning}},
       "edtLinDig1BradescoCtaTriComCodigoBarra",
       "ANTIGO",
       10.0},
      {33,
       1,
       {{2, CA10_L[1], titulos::MsgBloco1Primeiro, MsgIcon::Warning}},
       "edtLinDig2SantanderCtaTriComCodigoBarra",
       "ANTIGO",
       10.0},
      {637,
       1,
       {{3, CA10_L[2], titulos::MsgBloco1Primeiro, MsgIcon::Warning}},
       "EdtCodBarraSofisaCtaTriComCodigoBarra",
       "ANTIGO",
       10.0},
      {756,
       1,
       {{1, CA10_L[0]}, {2, "234501232025", titulos::MsgDigitoBloco, MsgIcon::Error}},
       "EdtLinDig2SicoobCtaTriComCodigoBarra",
       "ANTIGO",
       10.0},
      {41,
       1,
       {{1, CA10_L[0]}, {3, "50131000000X", titulos::MsgDigitoBloco, MsgIcon::Error}},
       "EdtLinDig1BanrisulCtaTriComCodigoBarra",
       "ANTIGO",
       10.0},
      // Modulo 10 and modulo 11 lines, in any order after block 1.
      {237, 1, {{1, CA10_L[0]}, {3, CA10_L[2]}, {2, CA10_L[1]}, {4, CA10_L[3]}}, {}, CA10, 123.45},
      {41, 1, {{1, CA11_L[0]}, {4, CA11_L[3]}, {2, CA11_L[1]}, {3, CA11_L[2]}}, {}, CA11, 123.45},
      {756,
       1,
       {{1, digitoGeralErrado[0]},
        {2, digitoGeralErrado[1]},
        {3, digitoGeralErrado[2]},
        {4, digitoGeralErrado[3], titulos::MsgDigitoArrecadacao, MsgIcon::Error}},
       "EdtLinDig4SicoobCtaTriComCodigoBarra",
       "ANTIGO",
       10.0},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::to_string(c.banco) + " " + c.codigo.toStdString());
    Editor e(c.banco, QStringLiteral("11"));
    const PaginaArrecadacao& p = paginaArr(c.banco);
    e.tela.setItemIndex(p.leiaute, c.leiaute);
    for (const Passo& s : c.passos) {
      e.dialogs.clear();
      e.poe(("LINHA_DIGITAVEL_BLOCO" + std::to_string(s.bloco)).c_str(), s.texto);
      const bool parou =
          Editor::para([&] { SaidaBlocoArrecadacao(e.ctx, p, p.blocos[s.bloco - 1]); });
      EXPECT_EQ(parou, !s.mensagem.isEmpty()) << s.bloco;
      EXPECT_EQ(e.mensagem(), s.mensagem) << s.bloco;
      if (!s.mensagem.isEmpty()) {
        EXPECT_EQ(e.dialogs.messages().last().icon, s.icone);
      }
    }
    EXPECT_EQ(e.tela.foco, c.foco);
    EXPECT_EQ(e.s("CODIGO_BARRA_BOLETO"), c.codigo);
    EXPECT_DOUBLE_EQ(e.v("VALOR").toDouble(), c.valor.toDouble());
    if (c.codigo != QLatin1String("ANTIGO")) {
      EXPECT_EQ(e.s("LINHA_DIGITAVEL_BOLETO").size(), 48);
      EXPECT_EQ(e.v("DATA_VENCIMENTO_BOLETO").toDate(), QDate(2025, 1, 31));
    } else {
      EXPECT_TRUE(e.v("LINHA_DIGITAVEL_BOLETO").isNull());
    }
  }
}

// The entry mode: "B" opens the bar code and closes the blocks, any other the reverse;
// the due date is locked when the record's code gives one, the value unless the code is a
// reference quantity. Applying a bank gives "B" to Bradesco and Santander whatever their
// group shows, the group's choice to the others; other banks have no page.
TEST(Arrecadacao, EntryModeFollowsTheModeAndTheCode) {
  const struct {
    int banco;
    int leiaute;  // the page's group when the mode is chosen by the applying
    QString codigo;
    bool codigoAberto, vencimentoFechado, valorFechado;
  } casos[] = {
      {237, 1, CA10, true, true, true}, {33, 1, CAM13, true, false, true},
      {756, 1, CA6, false, true, true}, {637, 0, QString(), true, false, true},
      {41, 1, CA7, false, true, false}, {41, 0, CA10.left(43), true, false, true},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.banco);
    Editor e(c.banco, QStringLiteral("11"));
    const PaginaArrecadacao& p = paginaArr(c.banco);
    e.poe("CODIGO_BARRA_BOLETO", c.codigo);
    e.tela.setItemIndex(p.leiaute, c.leiaute);
    HabilitaCamposCodBarArrecadacao(e.ctx);
    EXPECT_EQ(e.tela.somenteLeitura(p.codigo), !c.codigoAberto);
    for (const QString& b : p.blocos)
      EXPECT_EQ(e.tela.somenteLeitura(b), c.codigoAberto) << b.toStdString();
    EXPECT_EQ(e.tela.somenteLeitura(p.vencimento), c.vencimentoFechado);
    EXPECT_EQ(e.tela.somenteLeitura(p.valor), c.valorFechado);
  }
  // The group's click sets the mode on every page, Bradesco's and Santander's too.
  Editor e(33, QStringLiteral("11"));
  e.tela.setItemIndex(QStringLiteral("rgTipoLayoutSantanderCtaTriComCodigoBarra"), 1);
  rgTipoLayoutSantanderCtaTriComCodigoBarraClick(e.ctx);
  EXPECT_TRUE(e.tela.somenteLeitura(QStringLiteral("edtCodBarraSantanderCtaTriComCodigoBarra")));
  EXPECT_FALSE(e.tela.somenteLeitura(QStringLiteral("edtLinDig3SantanderCtaTriComCodigoBarra")));
  // No page for the paying bank: nothing changes.
  Editor h(399, QStringLiteral("11"));
  HabilitaCamposCodBarArrecadacao(h.ctx, QStringLiteral("L"));
  EXPECT_TRUE(h.tela.leitura.isEmpty());
}

// The handlers by name reach their own page; the clear buttons clear the record only
// while it is edited.
TEST(Arrecadacao, HandlersAndClearButtonsByPage) {
  const struct {
    void (*codigoExit)(ContextoModalidade&);
    void (*bloco1Exit)(ContextoModalidade&, const QString&);
    void (*limpaCodigo)(ContextoModalidade&);
    void (*limpaBlocos)(ContextoModalidade&);
    int banco;
    const char* bloco4;
  } casos[] = {
      {edtCodBarraBradescoCtaTriComCodigoBarraExit, edtLinDig1BradescoCtaTriComCodigoBarraExit,
       SpeedButton27Click, SpeedButton13Click, 237, "edtLinDig4BradescoCtaTriComCodigoBarra"},
      {edtCodBarraSantanderCtaTriComCodigoBarraExit, edtLinDig1SantanderCtaTriComCodigoBarraExit,
       SpeedButton24Click, SpeedButton28Click, 33, "edtLinDig4SantanderCtaTriComCodigoBarra"},
      {EdtCodBarraSicoobCtaTriComCodigoBarraExit, EdtLinDig1SicoobCtaTriComCodigoBarraExit,
       SpeedButton30Click, SpeedButton32Click, 756, "EdtLinDig4SicoobCtaTriComCodigoBarra"},
      {EdtCodBarraSofisaCtaTriComCodigoBarraExit, EdtLinDig1SofisaCtaTriComCodigoBarraExit,
       btnCodBarraSofisaCtaTriComCodigoBarraClick, btnSofisaCodBrrasLimpaLinhaDigitavelClick, 637,
       "EdtLinDig4SofisaCtaTriComCodigoBarra"},
      {EdtCodBarraBanrisulCtaTriComCodigoBarraExit, EdtLinDig1BanrisulCtaTriComCodigoBarraExit,
       SpeedButton39Click, btnBanrisulCodBrrasLimpaLinhaDigitavelClick, 41,
       "edtLinDig4BanrisulCtaTriComCodigoBarra"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.banco);
    Editor e(c.banco, QStringLiteral("11"));
    const PaginaArrecadacao& p = paginaArr(c.banco);
    e.poe("CODIGO_BARRA_BOLETO", CA10);
    c.codigoExit(e.ctx);
    EXPECT_TRUE(e.tela.somenteLeitura(p.vencimento));
    // The fourth block left with the four blocks in place assembles the code again.
    e.poe("CODIGO_BARRA_BOLETO", QString());
    e.tela.setItemIndex(p.leiaute, 1);
    c.bloco1Exit(e.ctx, QString::fromLatin1(c.bloco4));
    EXPECT_EQ(e.s("CODIGO_BARRA_BOLETO"), CA10);

    c.limpaBlocos(e.ctx);
    EXPECT_TRUE(e.v("LINHA_DIGITAVEL_BOLETO").isNull());
    EXPECT_TRUE(e.v("LINHA_DIGITAVEL_BLOCO2").isNull());
    EXPECT_EQ(e.s("CODIGO_BARRA_BOLETO"), CA10);
    c.limpaCodigo(e.ctx);
    EXPECT_TRUE(e.v("CODIGO_BARRA_BOLETO").isNull());
    EXPECT_EQ(e.tela.foco, p.codigo);

    Editor b(c.banco, QStringLiteral("11"));
    b.reg.post();
    c.limpaCodigo(b.ctx);
    EXPECT_EQ(b.s("CODIGO_BARRA_BOLETO"), QStringLiteral("ANTIGO"));
  }
}

}  // namespace
