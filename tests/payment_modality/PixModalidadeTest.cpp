// The PIX pages of the payment-modality editor: the key type's length limit, typing with
// the "+55" prefix of telephone keys, the check and upper-casing when the key is left,
// and Banrisul's bank-data option.
#include <gtest/gtest.h>

#include <functional>

#include "platform/data/MemDataSet.h"
#include "payment_modality/windows/PixModalidade.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/SilentAbort.h"

namespace {

using namespace modalidade;
using titulos::TeclaChavePix;

constexpr QChar Backspace(8);

struct Pix {
  TelaMemoria tela;
  data::MemDataSet reg;
  ContextoModalidade ctx;
  widgets::ScriptedDialogs dialogs;

  Pix(const QVariant& tipo, const QVariant& chave) {
    reg.setFieldDefs({{"CODIGO_BANCO_MODALIDADE", data::FieldType::Float},
                      {"MODALIDADE_PAGAMENTO"},
                      {"TIPO_CHAVE"},
                      {"CHAVE_PIX"}});
    reg.open();
    reg.appendRow({237, QStringLiteral("45"), tipo, chave});
    reg.edit();
    ctx.tela = &tela;
    ctx.registro = &reg;
  }
  QVariant chave() const { return reg.fieldByName(QStringLiteral("CHAVE_PIX")).value(); }
};

const PaginaPix& pagina(const char* controle) {
  return *PaginaPixDoControle(QString::fromLatin1(controle));
}

// A change of key type sets how long the key may be typed; only Itaú's page empties the
// key, the others keep it (even when longer than the new limit).
TEST(PixModalidade, KeyTypeSetsTheLengthAndItauEmptiesTheKey) {
  const struct {
    void (*alterado)(ContextoModalidade&);
    const char* grupo;
    const char* chave;
    bool limpa;
  } paginas[] = {
      {cxTipoChavePropertiesChange, "cxTipoChave", "memoChave", true},
      {cxDBRG_tipo_chave_pixPropertiesChange, "cxDBRG_tipo_chave_pix", "DBM_chave_pix", false},
      {ckb_Sofisa_tipo_chave_pixPropertiesChange, "ckb_Sofisa_tipo_chave_pix",
       "edt_Sofisa_chave_pix", false},
      {ckb_Barisul_tipo_chave_pixPropertiesChange, "ckb_Banrisul_tipo_chave_pix",
       "edt_Banrisul_chave_pix", false},
  };
  const int tamanhos[] = {36, 14, 77, 14, 36, 36};  // items -1 .. 4
  const QString longa = QStringLiteral("fulano.de.tal.com.um.nome.bem.comprido@exemplo.com.br");
  for (const auto& p : paginas) {
    for (int item = -1; item <= 4; ++item) {
      SCOPED_TRACE(std::string(p.grupo) + " " + std::to_string(item));
      Pix x(QStringLiteral("02"), longa);
      x.tela.setItemIndex(QString::fromLatin1(p.grupo), item);
      p.alterado(x.ctx);
      EXPECT_EQ(x.tela.tamanhos.value(QString::fromLatin1(p.chave)), tamanhos[item + 1]);
      EXPECT_EQ(x.chave().toString(), p.limpa ? QString() : longa);
    }
  }
}

// Typing as the key memo does it: the handler's answer applied, then the length limit.
QString digita(Pix& x, const PaginaPix& p, const QString& teclas) {
  TipoChavePixAlterado(x.ctx, p);
  const int maximo = x.tela.tamanhos.value(p.chave);
  QString texto;
  for (const QChar tecla : teclas) {
    const TeclaChavePix r = TeclaChavePixDigitada(x.ctx, p, texto, tecla);
    if (!r.aceita) continue;
    if (r.textoAntes) texto = *r.textoAntes;
    if (tecla == Backspace)
      texto.chop(1);
    else if (texto.size() < maximo)
      texto += tecla;
  }
  return texto;
}

TEST(PixModalidade, TypingFiltersByKeyType) {
  const struct {
    const char* grupo;
    int item;
    QString teclas;
    QString texto;
  } casos[] = {
      {"cxTipoChave", 0, "119", "+55119"},
      {"DBM_chave_pix", 0, "1a1-(9)", "+55119"},
      {"edt_Sofisa_chave_pix", 0, "1198765432199999", "+5511987654321"},
      {"edt_Banrisul_chave_pix", 0, QStringLiteral("12") + Backspace + Backspace + "3", "+553"},
      {"memoChave", 2, "529.982.247-25", "52998224725"},
      {"memoChave", 2, "112223330001819999", "11222333000181"},
      {"DBM_chave_pix", 1, "Fulano@Exemplo.com", "Fulano@Exemplo.com"},
      {"DBM_chave_pix", 3, "7f6844d0-de89-47e5-9ef7-e0a35a681615xyz",
       "7f6844d0-de89-47e5-9ef7-e0a35a681615"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.teclas.toStdString());
    Pix x{QVariant(), QVariant()};
    const PaginaPix& p = pagina(c.grupo);
    x.tela.setItemIndex(p.grupoTipo, c.item);
    EXPECT_EQ(digita(x, p, c.teclas), c.texto);
  }
}

// Each page's key handler reads its own page's key type.
TEST(PixModalidade, KeyPressHandlersReadTheirOwnGroup) {
  const struct {
    TeclaChavePix (*tecla)(ContextoModalidade&, const QString&, QChar);
    const char* grupo;
  } casos[] = {{memoChaveKeyPress, "cxTipoChave"},
               {DBM_chave_pixKeyPress, "cxDBRG_tipo_chave_pix"},
               {edt_Sofisa_chave_pixKeyPress, "ckb_Sofisa_tipo_chave_pix"},
               {edt_Banrisul_chave_pixKeyPress, "ckb_Banrisul_tipo_chave_pix"}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.grupo);
    Pix x{QVariant(), QVariant()};
    // '-' (a letter may begin an alphanumeric CNPJ): taken by no type, refused by CPF/CNPJ
    EXPECT_TRUE(c.tecla(x.ctx, QString(), u'-').aceita);
    x.tela.setItemIndex(QString::fromLatin1(c.grupo), 2);
    EXPECT_FALSE(c.tecla(x.ctx, QString(), u'-').aceita);
  }
}

// Leaving the key, on every page: the record's key is checked by the record's key type
// (the save runs Bradesco's check whatever the page shows), refused with the message and
// the focus back, otherwise stored in upper case while the record is edited.
TEST(PixModalidade, LeavingTheKeyChecksAndUpperCasesIt) {
  const QString email = titulos::MsgChaveEmail;
  const QString tamanho = titulos::MsgChaveCpfCnpjTamanho;
  const struct {
    const char* tipo;
    QVariant chave;
    QString mensagem;
    QVariant gravada;
  } casos[] = {
      {"01", "+5511987654321", {}, "+5511987654321"},
      {"02", "fulano@exemplo.com.br", {}, "FULANO@EXEMPLO.COM.BR"},
      {"02", "fulano.exemplo.com.br", email, "fulano.exemplo.com.br"},
      {"02", "  ", {}, "  "},
      {"03", "52998224725", {}, "52998224725"},
      {"03", "11222333000181", {}, "11222333000181"},
      {"03", "529982247", tamanho, "529982247"},
      {"03", "529982247250", tamanho, "529982247250"},
      {"03", "52998224724", titulos::MsgChaveCpfCnpjDigito, "52998224724"},
      {"03", QVariant(), {}, QVariant()},
      {"04", "7f6844d0-de89-47e5-9ef7-e0a35a681615", {}, "7F6844D0-DE89-47E5-9EF7-E0A35A681615"},
      {"05", "agencia 0001 conta 12345-6", {}, "AGENCIA 0001 CONTA 12345-6"},
      {"", "sem tipo", {}, "SEM TIPO"},
  };
  const struct {
    void (*saida)(ContextoModalidade&);
    const char* chave;
  } paginas[] = {{memoChaveExit, "memoChave"},
                 {DBM_chave_pixExit, "DBM_chave_pix"},
                 {edt_Sofisa_chave_pixExit, "edt_Sofisa_chave_pix"},
                 {edt_Banrisul_chave_pixExit, "edt_Banrisul_chave_pix"}};
  for (const auto& p : paginas) {
    for (const auto& c : casos) {
      SCOPED_TRACE(std::string(p.chave) + " " + c.chave.toString().toStdString());
      Pix x(QString::fromLatin1(c.tipo), c.chave);
      bool parou = false;
      try {
        p.saida(x.ctx);
      } catch (const widgets::SilentAbort&) {
        parou = true;
      }
      EXPECT_EQ(parou, !c.mensagem.isEmpty());
      EXPECT_EQ(x.dialogs.messages().isEmpty() ? QString() : x.dialogs.messages().first().text,
                c.mensagem);
      if (parou) {
        EXPECT_EQ(x.dialogs.messages().first().icon, widgets::MsgIcon::Error);
        EXPECT_EQ(x.tela.foco, QString::fromLatin1(p.chave));
      }
      EXPECT_EQ(x.chave(), c.gravada);
    }
  }
  // A record that is not being edited is not changed.
  Pix x(QStringLiteral("02"), QStringLiteral("a@b.c"));
  x.reg.post();
  DBM_chave_pixExit(x.ctx);
  EXPECT_EQ(x.chave().toString(), QStringLiteral("a@b.c"));
}

// Banrisul: a key type locks the favoured party's bank data; "Dados Bancários", no type or
// a disabled group unlock it.
TEST(PixModalidade, BanrisulBankDataOption) {
  const struct {
    int item;
    bool grupoHabilitado;
    bool editaveis;
  } casos[] = {{0, true, false}, {1, true, false}, {2, true, false}, {3, true, false},
               {4, true, true},  {-1, true, true}, {0, false, true}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.item);
    Pix x{QVariant(), QVariant()};
    const QString grupo = QStringLiteral("ckb_Banrisul_tipo_chave_pix");
    x.tela.setItemIndex(grupo, c.item);
    x.tela.setHabilitado(grupo, c.grupoHabilitado);
    for (const QString& e : ControlesDadosBancariosBanrisul())
      x.tela.setSomenteLeitura(e, c.editaveis);
    x.tela.setHabilitado(QStringLiteral("btnBanrisulBancoFornecedor"), !c.editaveis);
    ckb_Banrisul_tipo_chave_pixClick(x.ctx);
    const QStringList& controles = ControlesDadosBancariosBanrisul();
    for (int i = 0; i + 1 < controles.size(); ++i)
      EXPECT_EQ(x.tela.somenteLeitura(controles[i]), !c.editaveis) << controles[i].toStdString();
    EXPECT_EQ(x.tela.habilitado(QStringLiteral("btnBanrisulBancoFornecedor")), c.editaveis);
  }
  EXPECT_EQ(ControlesDadosBancariosBanrisul().size(), 6);
}

}  // namespace
