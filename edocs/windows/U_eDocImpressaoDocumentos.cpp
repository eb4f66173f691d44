/*
 * Lists the printable documents of the CT-e under key 16 and outputs the ticked kinds. One query
 * gives the rows: FormShow opens it and sets the check boxes from the kinds found, and
 * B_VisualizaClick walks the same rows again, first to check them and then to output them.
 * Contract and declaration rows go one by one through saidaModelo, with key 17 naming their CT-e,
 * while freight letters and fuellings are left to callbacks. Preview and print share this path and
 * differ only by the sender. Key 16 must be filled before the window is shown, since a click here
 * does not reopen the query.
 */
#include "edocs/windows/U_eDocImpressaoDocumentos.h"

#include <QCheckBox>
#include <QToolButton>

#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/Session.h"
#include "edocs/operations/DocumentoModelo.h"
#include "edocs/windows/U_ImprimeDocumento.h"
#include "frame/U_Datamodule_Library.h"
#include "frame/Arquivos.h"
#include "platform/reports/Renderer.h"
#include "platform/reports/Report.h"
#include "ui_U_eDocImpressaoDocumentos.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/SilentAbort.h"

TF_eDocImpressaoDocumentos* F_eDocImpressaoDocumentos = nullptr;

namespace {

const QString kAdvertencia = QStringLiteral(".:: Advertência ::.");

// Dereferences the data module at each call, so DataModule_Library and its Database1 must exist
// before this window is constructed.
data::Session& sessao() { return *DataModule_Library->Database1; }

// The documents of the CT-e under key 16. A contract (CO) for a CT-e of type 0 or 3 on a
// subcontracted trip whose carrier is none of the companies, with the company's contract
// model; a declaration (DE) for each model the company keeps for the CT-e's payer, unless
// another CT-e replaces it; the freight letters (CA) of the contract's CT-e and the
// fuellings (AB) of the CT-e's trips, which are no models. Models only from the folders of
// the user's document groups.
const QString kDocumentos = QStringLiteral(R"(
WITH sel AS (
  SELECT c.* FROM zorva_fis.cte c
   WHERE c.id_cte IN (SELECT numero FROM zorva.clausula_in WHERE chave = 16)
), subcontratado AS (
  SELECT DISTINCT vp.id_cte
    FROM zorva_fis.cte_viagem_pedido vp
    JOIN zorva_fis.cte_viagem v ON v.id_cte_viagem = vp.id_cte_viagem
    JOIN zorva_ven.entidade e ON e.id_entidade = v.subcontratado_id_entidade
    JOIN zorva_ven.transportadora t ON t.id_entidade = e.id_entidade
   WHERE coalesce(v.subcontratacao, 0) = 1
     AND NOT EXISTS (SELECT 1 FROM zorva_fis.empresa em WHERE em.cgc = e.cnpj_cpf)
)
SELECT * FROM (
  SELECT m.id_modelo_documento, 'CO' AS tipo, m.nome_arquivo || '-' || c.id_cte AS nome_arquivo,
         m.modelo, m.tipo AS tipo_documento, m.descricao, c.id_cte, c.situacao, c.forma_emissao,
         c.numero_documento
    FROM sel c
    JOIN subcontratado s ON s.id_cte = c.id_cte
    JOIN zorva_ven.parametros p ON p.codigo_empresa = c.codigo_empresa
    JOIN zorva.modelo_documento m ON m.id_modelo_documento = p.id_modelo_documento_contrato
    JOIN zorva.vw_modelo_documento_usuario u ON u.id_modelo_documento = m.id_modelo_documento
   WHERE c.tipo_cte IN (0, 3)
  UNION ALL
  SELECT m.id_modelo_documento, 'DE', m.nome_arquivo || '-' || c.id_cte, m.modelo, m.tipo,
         m.descricao, c.id_cte, c.situacao, c.forma_emissao, c.numero_documento
    FROM sel c
    JOIN zorva_ven.documentos_transportadora d
      ON d.codigo_empresa = c.codigo_empresa
     AND d.id_entidade = CASE c.tomador_papel
                           WHEN 0 THEN c.remetente_id_entidade
                           WHEN 1 THEN c.expedidor_id_entidade
                           WHEN 2 THEN c.recebedor_id_entidade
                           WHEN 3 THEN c.destinatario_id_entidade
                           WHEN 4 THEN c.tomador_id_entidade END
    JOIN zorva.modelo_documento m ON m.id_modelo_documento = d.id_modelo_documento
    JOIN zorva.vw_modelo_documento_usuario u ON u.id_modelo_documento = m.id_modelo_documento
   WHERE c.tipo_cte IN (0, 3)
     AND NOT EXISTS (SELECT 1 FROM zorva_fis.cte r WHERE r.id_cte_substituido = c.id_cte)
  UNION ALL
  SELECT 0, 'CA', '', NULL, NULL, NULL, c.id_cte, c.situacao, c.forma_emissao, c.numero_documento
    FROM sel c
    JOIN subcontratado s ON s.id_cte = c.id_cte
    JOIN zorva_fis.cte_carta_frete cf ON cf.id_cte = c.id_cte
   WHERE c.tipo_cte IN (0, 3)
  UNION ALL
  SELECT 0, 'AB', '', NULL, NULL, NULL, c.id_cte, c.situacao, c.forma_emissao, c.numero_documento
    FROM sel c
    JOIN zorva_fis.cte_viagem_pedido vp ON vp.id_cte = c.id_cte
    JOIN zorva_fis.cte_viagem_abastecimento a ON a.id_cte_viagem = vp.id_cte_viagem
) d
ORDER BY id_cte, tipo)");

}  // namespace

TF_eDocImpressaoDocumentos::TF_eDocImpressaoDocumentos(QWidget* parent)
    : TF_Print_Form5(parent),
      ui(std::make_unique<Ui::TF_eDocImpressaoDocumentos>()),
      componentes_(
          std::make_unique<edocs::ComponentesModelo>(sessao(), this, QStringLiteral("RBspd_"))) {
  setObjectName(QStringLiteral("F_eDocImpressaoDocumentos"));
  setWindowTitle(QStringLiteral("Impressão de Documentos"));
  ui->setupUi(clientArea());
  chkContrato = ui->chkContrato;
  chkDeclaracao = ui->chkDeclaracao;
  chkCartaFrete = ui->chkCartaFrete;
  chkAbastecimento = ui->chkAbastecimento;
  // Belongs to the window through its Qt parent. It only receives its text here; nothing is read
  // until FormShow opens it.
  ppQ_Reports = new data::Query(sessao(), this);
  ppQ_Reports->setObjectName(QStringLiteral("ppQ_Reports"));
  ppQ_Reports->setSql(kDocumentos);
  FormCreate();
}

// Defined here because the header only forward-declares the types held by the two unique_ptr
// members, and deleting them needs the complete types.
TF_eDocImpressaoDocumentos::~TF_eDocImpressaoDocumentos() = default;

void TF_eDocImpressaoDocumentos::FormCreate() { DiretorioTemp = PastaTemporaria(); }

// saidaModelo compares the result with "NENHUM", so that text must stay the same in both places.
QString TF_eDocImpressaoDocumentos::VerificaSoftware() {
  return edocs::conversorPdfDisponivel() ? QStringLiteral("OPENOFFICE") : QStringLiteral("NENHUM");
}

void TF_eDocImpressaoDocumentos::FormShow() {
  TF_Print_Form5::FormShow();
  // Closing first makes the query run again, so a second showing reads the ids that key 16 holds
  // by then.
  ppQ_Reports->close();
  ppQ_Reports->open();
  // The texts must equal the TIPO literals of kDocumentos; a kind without a pair here would enable
  // no box.
  const QList<std::pair<QString, QCheckBox*>> caixas{{QStringLiteral("CO"), chkContrato},
                                                     {QStringLiteral("DE"), chkDeclaracao},
                                                     {QStringLiteral("CA"), chkCartaFrete},
                                                     {QStringLiteral("AB"), chkAbastecimento}};
  // Clears what an earlier showing left. A kind without rows therefore stays disabled and
  // unticked, and the click skips it.
  for (const auto& c : caixas) {
    c.second->setEnabled(false);
    c.second->setChecked(false);
  }
  // Several rows of one kind simply set the same box again: rows CO, DE, DE leave the contract and
  // declaration boxes enabled and ticked and the other two off.
  for (ppQ_Reports->first(); !ppQ_Reports->eof(); ppQ_Reports->next()) {
    const QString tipo = ppQ_Reports->fieldByName(QStringLiteral("TIPO")).asString();
    for (const auto& c : caixas) {
      if (c.first != tipo) continue;
      c.second->setEnabled(true);
      c.second->setChecked(true);
    }
  }
  Software = VerificaSoftware();
}

// Passes its own sender on, because that is all that separates printing from preview. A caller in
// code must hand over B_Imprime itself to get paper.
void TF_eDocImpressaoDocumentos::B_ImprimeClick(QObject* Sender) { B_VisualizaClick(Sender); }

void TF_eDocImpressaoDocumentos::B_VisualizaClick(QObject* Sender) {
  TF_Print_Form5::B_VisualizaClick(Sender);
  const bool imprimir = Sender == B_Imprime;
  if (!chkContrato->isChecked() && !chkDeclaracao->isChecked() && !chkCartaFrete->isChecked() &&
      !chkAbastecimento->isChecked()) {
    // The exception ends the click after the message, so neither the output nor the closing
    // message below is reached.
    widgets::Dialogs::warning(QStringLiteral("É Necessário Informar um Tipo de Documento!"));
    throw widgets::SilentAbort();
  }
  data::Query& q = *ppQ_Reports;
  auto campo = [&q](const char* nome) -> data::Field& {
    return q.fieldByName(QLatin1String(nome));
  };
  // A CT-e of normal emission is printed only once authorised; one issued in a
  // contingency mode may be printed before.
  for (q.first(); !q.eof(); q.next()) {
    // Runs over every row, whatever kinds are ticked, and before the first output, so one refused
    // CT-e stops the whole click with nothing printed. A situation other than "A" with emission
    // form 1 is refused; the same situation with form 5 passes.
    if (campo("SITUACAO").asString() != QLatin1String("A") &&
        campo("FORMA_EMISSAO").asInteger() == 1) {
      widgets::Dialogs::warning(
          QStringLiteral("O CT-e ") + campo("NUMERO_DOCUMENTO").asString() +
          QStringLiteral(" Não esta com situação Autorizada! Por favor Verifique."));
      throw widgets::SilentAbort();
    }
  }

  if (chkContrato->isChecked() || chkDeclaracao->isChecked()) {
    cont = 0;
    // The query orders by id_cte and then tipo, so the documents of one CT-e come out together,
    // its contract before its declarations.
    for (q.first(); !q.eof(); q.next()) {
      const QString tipo = campo("TIPO").asString();
      const bool contrato = tipo == QLatin1String("CO") && chkContrato->isChecked();
      const bool declaracao = tipo == QLatin1String("DE") && chkDeclaracao->isChecked();
      // Freight letter and fuelling rows also end here, as they carry no model; they are output
      // after the loop.
      if (!contrato && !declaracao) continue;
      // Created anew for each row, so nothing of the previous model is carried over.
      edocs::ModeloDocumento m;
      try {
        // Must come before saidaModelo, because the model's statements find their CT-e through key
        // 17. Each row puts its own single id there.
        edocs::substituiClausulaIn(sessao(), 17, {static_cast<int>(campo("ID_CTE").asInteger())});
        ++cont;
        m.id = campo("ID_MODELO_DOCUMENTO").asFloat();
        m.tipo = campo("TIPO_DOCUMENTO").asString();
        m.descricao = campo("DESCRICAO").asString();
        m.nomeArquivo = campo("NOME_ARQUIVO").asString();
        m.modelo = campo("MODELO").value().toByteArray();
      } catch (const std::exception&) {
        // A row whose model cannot be fetched is reported and left out, and the loop goes on with
        // the next. saidaModelo stands outside the try, so an exception from it ends the click
        // instead.
        widgets::Dialogs::message(
            widgets::MsgIcon::Error, kAdvertencia,
            QStringLiteral("Problemas ao buscar o modelo. Verifique o cadastro de modelos!"));
        continue;
      }
      saidaModelo(m, imprimir);
      // componentes_ is shared by all rows, so this model's components are taken away before the
      // next row creates its own.
      componentes_->remove();
    }
  }

  // Called once per click, not per row, since the callback covers the selected CT-e itself. The
  // second test is needed because calling an empty std::function throws.
  if (chkCartaFrete->isChecked() && imprimeCartaFrete) imprimeCartaFrete(imprimir);
  if (chkAbastecimento->isChecked() && previewAbastecimentoViagem)
    previewAbastecimentoViagem(imprimir);
  widgets::Dialogs::message(widgets::MsgIcon::Information, QStringLiteral(".:: Aviso ::."),
                            QStringLiteral("Processo Concluído!"));
}

// Outputs one model by one of two roads: as a report, printed or previewed here, or as an office
// document made in DiretorioTemp. The caller must have set key 17 and removes the components
// afterwards.
void TF_eDocImpressaoDocumentos::saidaModelo(const edocs::ModeloDocumento& m, bool imprimir) {
  // Both roads below read from these components, so they are created before the kind of model is
  // looked at.
  componentes_->cria(m.id, true);
  if (m.relatorio()) {
    const reports::Report relatorio = edocs::relatorioModelo(m, *componentes_);
    if (imprimir)
      reports::printDocument(relatorio.build(), printer());
    else
      Preview(B_Visualiza, relatorio);
    return;
  }
  // Tested only after the report road has returned, so report models still come out on a machine
  // without the office software. The message appears for each office model: three ticked ones show
  // it three times.
  if (Software == QLatin1String("NENHUM")) {
    widgets::Dialogs::message(widgets::MsgIcon::Error, kAdvertencia, edocs::kSemSoftwareOffice);
    return;
  }
  // A model without master statements gives no document here.
  edocs::saidaModeloOffice(m, *componentes_, DiretorioTemp, imprimir, false);
}
