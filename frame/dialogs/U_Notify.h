#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

#include "frame/bases/C_Form5.h"

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TF_PesquisaGlobal2;

namespace data {
class Query;
class Session;
}  // namespace data

namespace widgets {
class DataSource;
class DbGrid;
}  // namespace widgets
namespace Ui {
class TF_Notify;
}

// A string list whose items carry an object: notifications under their key,
// attachments under their file name, tags under their placeholder, entities under
// their id. Objects are shared, so a notification can refer to the window's
// attachments and to the caller's entities and still be freed on its own.
// IndexOf compares without regard to case.
template <class T>
class TListaObjetos {
 public:
  int AddObject(const QString& texto, std::shared_ptr<T> objeto) {
    itens_.append({texto, std::move(objeto)});
    return int(itens_.size()) - 1;
  }
  int Count() const { return int(itens_.size()); }
  const QString& Strings(int i) const { return itens_[i].texto; }
  T* Objects(int i) const { return itens_[i].objeto.get(); }
  const std::shared_ptr<T>& Objeto(int i) const { return itens_[i].objeto; }
  int IndexOf(const QString& texto) const {
    for (int i = 0; i < Count(); ++i)
      if (itens_[i].texto.compare(texto, Qt::CaseInsensitive) == 0) return i;
    return -1;
  }
  void Delete(int i) { itens_.removeAt(i); }
  void Clear() { itens_.clear(); }

 private:
  struct Item {
    QString texto;
    std::shared_ptr<T> objeto;
  };
  QList<Item> itens_;
};

// One placeholder of a message ("<LISTA_ANEXO>") and the text that replaces it.
class TTag {
 public:
  QVariant variavel;
  QVariant valor;
};

// A file sent with a notification. idEntidade 0: for every addressee; otherwise only
// for the notification whose addressee has that entity id.
class TAnexo {
 public:
  QVariant nomeArquivo;     // file name without folder
  QVariant caminhoArquivo;  // full path
  QVariant tamanhoArquivo;  // size as display text
  QVariant idEntidade = 0.0;
};

using TListaTags = TListaObjetos<TTag>;
using TListaAnexos = TListaObjetos<TAnexo>;

// The addressee of a notification and the values of its placeholders.
class TEntidade {
 public:
  QVariant idEntidade;
  TListaTags ListaTags;

  // Appends the tag under its placeholder text. The result carries nothing (false).
  bool adicionarTag(std::shared_ptr<TTag> tag);
  // Creates the tag and appends it. The result carries nothing (false).
  bool adicionarTag(const QString& variavel, const QVariant& valor);
};

using TListaEntidades = TListaObjetos<TEntidade>;

// One e-mail notification to one addressee.
class TNotificacoes {
 public:
  QVariant chave;         // key of the record the notification is about
  QVariant tabela;        // its table ("ZORVA_FIN.TITULO_RECEBER")
  QVariant remetente;     // sender address
  QVariant destinatario;  // recipient addresses separated by ";"
  QVariant assunto;       // subject template
  QVariant mensagem;      // message template
  QVariant nome;          // addressee's name
  QVariant codigoEmpresa;
  QVariant idProcesso;  // notification process
  TListaAnexos ListaAnexos;
  std::shared_ptr<TEntidade> Entidade = std::make_shared<TEntidade>();
};

using TListaNotificacoes = TListaObjetos<TNotificacoes>;

// The notification builder. As a service (notificar and the static helpers) it turns
// prepared notifications into rows of zorva.notificacao and zorva.notificacao_anexo
// (enviado 0; the host's mailer sends them). As a window (gerenciarNotificacoes, then
// shown modally) the user picks sender, subject, message, recipients and attachments
// of one notification process and presses "&Enviar".
class TF_Notify : public TF_Single_Form5 {
  Q_OBJECT
 public:
  explicit TF_Notify(QWidget* parent = nullptr);
  ~TF_Notify() override;

  // ---- Service ------------------------------------------------------------------

  // Writes each notification with its attachments (those for every addressee and
  // those for its own) in one transaction on the shared session; placeholders of
  // subject and message are filled from the addressee's tags, "<LISTA_ANEXO>" with
  // the attachment names joined by "; " (names as NomeAnexoLimpo gives them). A
  // notification that fails (its row or one of its files, read by LeArquivoAnexo) is
  // reported, leaves nothing behind, and the next one follows.
  // True when every notification was written.
  static bool notificar(const TListaNotificacoes& pListaNotificacoes);

  // Every placeholder of the tags, in list order, replaced in the message without
  // regard to case; the placeholder is plain text, not a pattern.
  static QString SubstituiVariavelMensagem(const TListaTags& ListaTags,
                                           const QString& mensagemOriginal);

  // Checks message, sender, subject and recipients of every notification; the first
  // problem is shown as a warning and gives false.
  static bool validarListaDeEmail(const TListaNotificacoes& lista);
  static bool ValidaEmail(const QString& email);

  // "#.## Gb" / "Mb" / "Kb" / "bytes" (up to two decimals, pt-BR comma, no leading
  // zero digit).
  static QString FormataTamanhoArquivo(qint64 tamanho);
  // The file's size; -1 when it does not exist.
  static qint64 TamanhoArquivoBytes(const QString& arquivo);

  // The largest file an attachment takes, in bytes: the environment variable
  // ZORVA_NOTIFICACAO_ANEXO_LIMITE_MB (whole megabytes, 1 or more), else 10 MB.
  static qint64 LimiteAnexo();
  // The name an attachment is stored under: every control character (line breaks, tabs,
  // and the line and paragraph separators) becomes "_", so that the name stays one line
  // in the sending service's message.
  static QString NomeAnexoLimpo(const QString& nome);
  // The bytes of an attachment's file (sys::readFile within LimiteAnexo). A folder, a
  // device, a FIFO, a file that cannot be read or one over the limit throws
  // std::runtime_error with a message for the user naming the file; nothing is waited on.
  static QByteArray LeArquivoAnexo(const QString& caminho);
  static QString getTamanhoArquivoFormatado(const QString& Caminho);

  // ---- Window -------------------------------------------------------------------

  // Prepares the window for a process and the caller's addressees (entity id as
  // text, with its TEntidade); the caller then shows it modally.
  void gerenciarNotificacoes(double idTipoProcesso, const QString& tabela,
                             const TListaEntidades& ListaEntidade, double vCodigoEmpresa,
                             bool vExibiListaAnexos);
  void alimentarGridDestinatario(const TListaEntidades& lista);
  void alimentarListaNotificacoes();
  // Adds a copy of the attachment (its name cleaned by NomeAnexoLimpo) for `idEntidade`
  // unless that name is listed already.
  bool adicionarAnexo(const TAnexo& anexo, double idEntidade);
  void removerAnexo(const QString& arquivo);
  // Registers the recipient addresses not yet known for the entity (lower case).
  void GravaEmailsDestinatarios(const TListaNotificacoes& lista);

  // Handlers.
  void btnEnviarClick();
  void btnLocalizarAssuntoClick();
  void btnEmailDestinatarioClick();
  void btnSelecionarTodosClick();
  void btnDesmarcarTodosClick();
  void btnInverterSelecaoClick();
  void btnAnexarArquivoClick();
  void btnRemoverAnexoClick();
  void lvAnexosDblClick();

  // The e-mail type of the process: "FI" for 1, "CP" for 2, otherwise `outro`.
  static QString tipoEmailProcesso(double processo, const QString& outro);

  // Fields.
  double idProcesso = 0;
  double codigoEmpresa = 0;
  QString vTabela;
  TListaNotificacoes listaNotificacoes;
  std::unique_ptr<TListaAnexos> listaAnexos;
  TListaEntidades ListaEntidades;
  std::shared_ptr<TNotificacoes> notificacoes;

  // Components.
  QToolButton* btnEnviar = nullptr;
  QComboBox* cmbRemetente = nullptr;
  QLineEdit* edtAssunto = nullptr;
  QPushButton* btnLocalizarAssunto = nullptr;
  QPlainTextEdit* meMensagens = nullptr;
  QGroupBox* grpDestinatarios = nullptr;
  widgets::DbGrid* grdDestinatario = nullptr;
  QPushButton* btnEmailDestinatario = nullptr;
  QPushButton* btnSelecionarTodos = nullptr;
  QPushButton* btnDesmarcarTodos = nullptr;
  QPushButton* btnInverterSelecao = nullptr;
  QGroupBox* pnlAnexo = nullptr;
  QTreeWidget* lvAnexos = nullptr;
  QPushButton* btnAnexarArquivo = nullptr;
  QPushButton* btnRemoverAnexo = nullptr;

  data::Query* qryDestinatario = nullptr;
  data::Query* qryRemetente = nullptr;
  data::Query* qryEntidade = nullptr;
  data::Query* qryLocalizaEmailEntidade = nullptr;
  data::Query* qryInserirEmailEntidade = nullptr;
  widgets::DataSource* dsDestinatario = nullptr;

  // The pick-a-row search of the two search buttons: statement and 1-based result
  // column in, the picked value out (null when nothing was picked). By default the
  // library's TF_PesquisaGlobal2 (or the window's own when there is none).
  std::function<QVariant(const QString& sql, int resultField)> pesquisar;

 protected:
  void FormShow() override;

 private:
  void FormCreate();
  void FormDestroy();
  void montaTela();
  void preparaConsultas(data::Session& s);
  void postaDestinatario();
  void listaAnexo(const TAnexo& anexo);
  void marcaDestinatarios(const std::function<int(int atual)>& novo);
  void alternaSelecionado(int linha);
  QVariant pesquisaGlobal2(const QString& sql, int resultField);
  TF_PesquisaGlobal2* pesquisaPropria_ = nullptr;
  std::unique_ptr<Ui::TF_Notify> ui;
};
