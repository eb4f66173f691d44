// A payable title's occurrences and attachments: the rules of an occurrence's complement
// and of deleting one, the occurrence editor, the observation viewer, the attachment
// editor, and the piece that gives the title editor's tabs "Ocorrências" and "Anexos"
// their data sets, checks and buttons.
#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <optional>

#include "frame/bases/C_DetailGrid2.h"
#include "frame/bases/C_DetailGrid5.h"
#include "platform/widgets/Dialogs.h"

class QLineEdit;
class QPlainTextEdit;
class QToolButton;
class TF_Titulo_Pagar_Detalhe;

namespace data {
class DataSet;
class Query;
class Session;
class UpdateSql;
}  // namespace data
namespace widgets {
class DataSource;
class DbEdit;
class DbMemo;
class DbText;
class DbDateEdit;
class DbGrid;
}  // namespace widgets

namespace titulos::ocorrencia {

// An occurrence type as the checks read it.
struct Tipo {
  bool existe = false;
  QString descricao;
  QString tipoComplemento;   // "D" date, "C" text, "V" none, other: free text
  QString campoModificacao;  // text types: "U" title number, "R" bank number, "G" "."
  bool temComplemento = false;
  bool permitido = false;  // PERMISSAO_USUARIO
  bool atualizaTitulo = false;
};
Tipo LeTipo(data::Session& s, const QVariant& id);

// How the complement edit stands once a type is chosen.
struct EstadoComplemento {
  bool habilitado = true;
  bool data = false;                // typed as dd/mm/yyyy, stored as its eight digits
  std::optional<QString> proposta;  // the text the edit receives, when any
};
EstadoComplemento ComplementoDoTipo(const Tipo& t, const QString& numeroTitulo,
                                    const QString& numeroTituloBanco);
// The text stored from what was typed: a date type keeps the digits only.
QString ComplementoDigitado(const EstadoComplemento& e, const QString& texto);

QString MensagemSemPermissaoTipo(const QString& usuario, const QString& descricao);

struct Recusa {
  widgets::MsgIcon icone;
  QString texto;
};

// What the delete checks read, in the order they run.
struct Exclusao {
  std::optional<int> permiteExcluir;  // PERMITE_EXCLUIR_OCORRENCIA; nothing: no employee row
  bool tipoPermitido = true;
  QString usuario;
  qint64 idLogistica = 0;  // the logistics occurrence that created the row, 0 none
};
// Before the confirmation question: the right, the type, the logistics row.
std::optional<Recusa> RecusaExclusao(const Exclusao& e);

struct LinhaExcluida {
  bool temNotaEntrada = false;
  QString origem, observacao;
  bool atualizaTitulo = false;
  bool ehAUltimaQueAtualiza = true;  // its creation time is the latest of its kind
};
// While deleting: the fixed-day rows and the newest-first order.
std::optional<Recusa> RecusaAoExcluir(const LinhaExcluida& l);

}  // namespace titulos::ocorrencia

// "Detalhes Ocorrências": one new occurrence of the title, on the editor's history.
class TF_Titulo_Pagar_Detalhe_Ocorrencia : public TF_DetailGrid2 {
  Q_OBJECT
 public:
  // `ds`: DS_HistoricoOcorrencia; `titulo`: the title row (its numbers are proposed).
  TF_Titulo_Pagar_Detalhe_Ocorrencia(widgets::DataSource* ds, const data::DataSet* titulo,
                                     QWidget* parent = nullptr);

  widgets::DbDateEdit* TirvelDBDateTimeEdit1 = nullptr;
  widgets::DbEdit* DBEdit1 = nullptr;
  QToolButton* b_ocorrencia = nullptr;
  widgets::DbText* DBText3 = nullptr;
  QLineEdit* TirvelMaskEdit1 = nullptr;
  widgets::DbMemo* DBMemo1 = nullptr;

  void b_ocorrenciaClick();
  void DBEdit1Exit();
  void TirvelMaskEdit1Change(const QString& texto);

 protected:
  void FormShow() override;

 private:
  const data::DataSet* titulo_;
  titulos::ocorrencia::EstadoComplemento complemento_;
};

// "Observação": an occurrence's observation, read-only.
class TF_Titulo_Pagar_Ocorrencia : public QDialog {
  Q_OBJECT
 public:
  explicit TF_Titulo_Pagar_Ocorrencia(QWidget* parent = nullptr);
  QPlainTextEdit* mObservacao = nullptr;
};

// "Título Pagar Detalhe Anexos": one attachment's file and description.
class TF_Titulo_Pagar_Detalhe_Anexos : public TF_DetailGrid5 {
  Q_OBJECT
 public:
  explicit TF_Titulo_Pagar_Detalhe_Anexos(widgets::DataSource* ds, QWidget* parent = nullptr);

  widgets::DbEdit* edtArquivo = nullptr;
  QToolButton* B_Anexo = nullptr;
  widgets::DbMemo* edtDescricao = nullptr;
  // The full path chosen in this showing; empty when none.
  QString arquivoAnexado;

  void B_AnexoClick();

 protected:
  void FormShow() override;
};

// "Vencimentos da Nota de Entrada": the titles of an invoice, read-only.
class TF_Titulo_Pagar_Vencimentos_Notas_Entrada : public QDialog {
  Q_OBJECT
 public:
  TF_Titulo_Pagar_Vencimentos_Notas_Entrada(data::Session& s, QWidget* parent = nullptr);
  double pb_Sequencial_Nota_Entrada = 0;
  data::Query* Q_VencimentosNotaEntrada = nullptr;
  widgets::DbGrid* DBGrid1 = nullptr;
  // Reads the invoice's titles (the show step).
  void Abre();
};

// "Titulo Pagar Detalhe Anexos Nota Entrada": the files of an invoice and of its titles;
// a click on a file's name opens it.
class TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada : public QDialog {
  Q_OBJECT
 public:
  TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada(data::Session& s, QWidget* parent = nullptr);
  data::Query* Q_NotaEntradaAnexos = nullptr;
  widgets::DbGrid* cxGridAnexosDBTV = nullptr;
  void Abre(const QVariant& notaEntrada);
  // Opens the current row's file with the desktop's program.
  void cxGridAnexosDBTVNOME_ARQUIVOPropertiesStartClick();
};

// The occurrence and attachment tabs of the title editor: Q_HistoricoOcorrencia with its
// update object and checks, Q_TituloPagarAnexos, the dialogs and the buttons. Made once
// per editor, as its child.
class OcorrenciasTitulo : public QObject {
  Q_OBJECT
 public:
  explicit OcorrenciasTitulo(TF_Titulo_Pagar_Detalhe& editor);

  data::Query* Q_HistoricoOcorrencia = nullptr;
  data::Query* Q_TituloPagarAnexos = nullptr;
  widgets::DataSource* DS_TituloPagarAnexos = nullptr;
  TF_Titulo_Pagar_Detalhe_Ocorrencia* F_Ocorrencia = nullptr;
  TF_Titulo_Pagar_Detalhe_Anexos* F_Anexos = nullptr;

  void b_add_ocorrenciaClick();
  void b_del_ocorrenciaClick();
  void DBGrid4CellClick(int coluna);
  void B_AdicionaAnexosClick();
  void B_ModificaAnexosClick();
  void B_ExcluiAnexosClick();
  // The linked invoices' due dates and files ("&Vencimentos", " &Anexos").
  void SpeedButton6Click();
  void B_AnexosNotaEntradaClick();
  // Opens the current attachment with the desktop's program.
  void AbreAnexoAtual();
  // Saves the current attachment where the user chooses.
  void SalvaAnexoAtual();
  // Reloads the title row from the database (other pending rows untouched) and puts it
  // back into editing.
  void RecarregaTitulo();
  // The attachments of the current title, and the buttons that follow them.
  void reabreAnexos();
  // The attachment buttons by the title's state and the attachments there are.
  void botoesAnexos();

 private:
  data::Query& titulo() const;
  void salvaTituloSeNecessario(bool tambemBaixado);
  void antesDeGravarOcorrencia(data::DataSet& h);
  void antesDeExcluirOcorrencia(data::DataSet& h);
  void antesDeGravarAnexo(data::DataSet& a);
  void depoisDeGravarAnexo(bool exclusao);

  TF_Titulo_Pagar_Detalhe& editor_;
  data::UpdateSql* updOcorrencia_ = nullptr;
  data::UpdateSql* updAnexos_ = nullptr;
  QByteArray bytesPendentes_;
  QVariant idPendente_;
};
