#include "edocs/windows/U_eDocSetaChaveNFSe.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QValidator>
#include <stdexcept>

#include "platform/data/Session.h"
#include "platform/widgets/Dialogs.h"

namespace edocs {

namespace {

// Types the key in capitals.
class Maiusculas : public QValidator {
 public:
  using QValidator::QValidator;
  State validate(QString& texto, int&) const override {
    texto = texto.toUpper();
    return Acceptable;
  }
};

data::BoundValue texto(const QString& v) { return {QVariant(v), data::FieldType::Unknown}; }

}  // namespace

DestinoChaveNFSe DestinoChaveNFSe::configurado() {
  return {qEnvironmentVariable("ZORVA_EDOC_NFSE_CONNINFO"),
          qEnvironmentVariable("ZORVA_EDOC_NFSE_MUNICIPIO")};
}

QString protocoloChaveNFSe(const QString& chave, const QDate& hoje, const QString& municipio) {
  return chave + QLatin1Char('_') + hoje.toString(QStringLiteral("dd/MM/yyyy")) +
         QStringLiteral(" 00:00:00_1_") + municipio;
}

int aplicarChaveNFSe(const DestinoChaveNFSe& destino, const QString& chave, const QString& numero,
                     const QDate& hoje) {
  if (destino.conninfo.trimmed().isEmpty())
    throw std::runtime_error(
        "A conexão com o banco do gerenciador de NFSe não está configurada "
        "(ZORVA_EDOC_NFSE_CONNINFO).");
  data::Session s;
  s.open(destino.conninfo);
  const data::Result r =
      s.exec(QStringLiteral("UPDATE \"TspdNFSe\" SET nprotocolo = $1, dtautorizacao = $2::date,"
                            " nnota = $3, codverificacao = '', situacao = $4"
                            " WHERE nrps = $3 AND situacao = 'REJEITADA'"),
             {texto(protocoloChaveNFSe(chave, hoje, destino.municipio)),
              texto(hoje.toString(Qt::ISODate)), texto(numero), texto(QStringLiteral("ENVIADA"))});
  const int linhas = r.rowsAffected();
  s.close();
  return linhas;
}

}  // namespace edocs

TF_eDocSetaChaveNFSe::TF_eDocSetaChaveNFSe(QWidget* parent) : TFilter5(parent) {
  setObjectName(QStringLiteral("F_eDocSetaChaveNFSe"));
  setWindowTitle(QStringLiteral("Informe Chave NFSe"));
  auto* painel = new QWidget(this);
  auto* grade = new QGridLayout(painel);
  auto* rotuloNFSe = new QLabel(QStringLiteral("NFSe"), painel);
  edNFSe = new QLineEdit(painel);
  edNFSe->setObjectName(QStringLiteral("edNFSe"));
  edNFSe->setEnabled(false);
  rotuloNFSe->setBuddy(edNFSe);
  auto* rotuloChave = new QLabel(QStringLiteral("Informe Chave Consultada na Prefeitura"), painel);
  edChave = new QLineEdit(painel);
  edChave->setObjectName(QStringLiteral("edChave"));
  edChave->setValidator(new edocs::Maiusculas(edChave));
  rotuloChave->setBuddy(edChave);
  lbExplicacao = new QLabel(
      QStringLiteral("É necessário informar manualmente a chave da nota consultada na prefeitura. "
                     "Porque por algum motivo a prefeitura não retornou essa chave da nota que é "
                     "composta por 8 letras separadas por um hifen, por exemplo: ABCD-XYZW"),
      painel);
  lbExplicacao->setObjectName(QStringLiteral("lbExplicacao"));
  lbExplicacao->setWordWrap(true);
  grade->addWidget(rotuloNFSe, 0, 0);
  grade->addWidget(edNFSe, 0, 1);
  grade->addWidget(rotuloChave, 1, 0);
  grade->addWidget(edChave, 1, 1);
  grade->addWidget(lbExplicacao, 2, 0, 1, 2);
  if (auto* principal = qobject_cast<QVBoxLayout*>(layout())) principal->insertWidget(0, painel);
  edChave->setFocus();
}

void TF_eDocSetaChaveNFSe::SpeedButton2Click() {
  const QString chave = edChave->text().trimmed().toUpper();
  const QString numero = edNFSe->text().trimmed();
  if (chave.size() < 8 || numero.isEmpty()) {
    widgets::Dialogs::warning(QStringLiteral("Informe a chave!"));
    edChave->setFocus();
    return;
  }
  int linhas = 0;
  try {
    linhas = edocs::aplicarChaveNFSe(destino, chave, numero, QDate::currentDate());
  } catch (const std::exception& e) {
    widgets::Dialogs::error(QString::fromUtf8(e.what()));
    return;
  }
  if (linhas == 0) {
    widgets::Dialogs::warning(QStringLiteral("Nenhuma NFSe rejeitada com o RPS ") + numero +
                              QStringLiteral(" foi encontrada; a chave não foi aplicada."));
    return;
  }
  widgets::Dialogs::information(QStringLiteral("Ok, chave aplicada!"));
  TFilter5::SpeedButton2Click();
}
