/*
 * Starts bank-slip runs and connects them to the screen, the printer and the notifications. An
 * operation first copies the window's fields into the run object, which then calls back through
 * one adapter for messages, PDF files, merging and delivery. While slips are drawn, the adapter
 * appends their pages to a print held in memory, and falls back to merging the files when that
 * print does not match the list asked for. Refusals are shown as messages, and an interrupted run
 * ends in SilentAbort. The duplicates report has its own query and does not use the run.
 */
#include "receivables/windows/U_EdocImpressaoBoleto.h"

#include <QBuffer>
#include <QFileInfo>
#include <QSet>
#include <optional>

#include "bank_slips/layouts/Boleto.h"
#include "edocs/windows/MostraMensagem.h"
#include "edocs/windows/U_eDoc.h"
#include "frame/Arquivos.h"
#include "frame/U_Datamodule_Library.h"
#include "frame/dialogs/U_Notify.h"
#include "frame/dialogs/U_Preview.h"
#include "platform/data/DatabaseError.h"
#include "platform/data/Query.h"
#include "platform/reports/PdfWriter.h"
#include "platform/system/Pdf.h"
#include "platform/system/SafeFile.h"
#include "platform/widgets/SilentAbort.h"
#include "receivables/windows/RelatorioDuplicata.h"
#include "receivables/windows/U_MensagemNossoNumero.h"
#include "receivables/windows/U_Rel_DivergenciaHomologacao.h"

using namespace recebiveis;

namespace {

// The default constructor delegates through this, so a missing data module or database raises a
// usage error before any member is built, instead of a null dereference.
data::Session& sessaoDoModulo() {
  if (!DataModule_Library || !DataModule_Library->Database1)
    throw data::DatabaseError::usage(QStringLiteral("Data_Base: the data module does not exist"));
  return *DataModule_Library->Database1;
}

// True only when the manager window is visible and the page is its current, visible tab. indexOf
// gives -1 for a page outside the tab control, so that is ruled out before isTabVisible.
bool PaginaVisivel(QWidget* pagina) {
  if (!F_eDoc || !F_eDoc->isVisible() || !pagina || !F_eDoc->PageControl1) return false;
  const int i = F_eDoc->PageControl1->indexOf(pagina);
  return i >= 0 && F_eDoc->PageControl1->isTabVisible(i) &&
         F_eDoc->PageControl1->currentWidget() == pagina;
}

}  // namespace

// What the run says and where its slips go: the outputs the caller set in `saidas` and
// `gerente`, else the message boxes, the range warning window, the divergence report,
// the library's slip layout, the desktop's viewer and CUPS, the notification builder.
class TF_eDocImpressaoBoleto::Ligacao : public AcompanhamentoBoletos, public DestinoBoletos {
 public:
  explicit Ligacao(TF_eDocImpressaoBoleto& w) : w_(w) {}

  // The icon picks the output, and any icon other than Erro or Aviso counts as information. A
  // caller's output receives just the text, while the message box gets the whole refusal.
  void mensagem(const edocs::Recusa& m) override {
    const std::function<void(const QString&)>& f =
        m.icone == edocs::IconeMensagem::Erro    ? w_.saidas.erro
        : m.icone == edocs::IconeMensagem::Aviso ? w_.saidas.aviso
                                                 : w_.saidas.informacao;
    if (f)
      f(m.texto);
    else
      edocs::mostraMensagem(m);
  }
  void avisoNossoNumero(const QString& texto, const QVariant& conta) override {
    if (w_.saidas.avisoNossoNumero)
      w_.saidas.avisoNossoNumero(texto, conta);
    else
      ExibeMensagemNossoNumero(texto, conta);
  }
  void relatorioDivergencias(data::Session& s) override {
    if (w_.saidas.relatorioDivergencias)
      w_.saidas.relatorioDivergencias(s);
    else
      TF_Rel_DivergenciaHomologacao(s).Pr_ImprimeDivergenciaHomologacao();
  }
  // Asked for afresh on each call, since the manager may open or close in between. Null when there
  // is neither a log function nor an open manager.
  edocs::LogProgresso* log() override {
    return w_.gerente.log ? w_.gerente.log() : (F_eDoc ? &F_eDoc->log() : nullptr);
  }

  // Clearing at the start as well drops whatever an earlier run left behind if it broke off before
  // its end.
  void iniciaExecucao() override { esquece(); }
  void terminaExecucao() override { esquece(); }
  // The pages are emptied first because saidas.geraPdf does not fill them. Without that,
  // juntaNaImpressao would add the previous slip's pages under this slip's path.
  QString geraPdf(cobranca::TqzTitulo& t, const QString& origem, QStringList& m) override {
    paginas_ = reports::Document();
    if (w_.saidas.geraPdf) return w_.saidas.geraPdf(t, origem, m);
    if (!pdfRun_) pdfRun_ = std::make_unique<reports::PdfRun>();
    return boletos::GerarPDF(t, QStringLiteral("X"), origem, m, {}, &paginas_, pdfRun_.get());
  }
  void juntaNaImpressao(const QString& caminho) override;
  QString junta(const QStringList& boletos) override {
    QString junto;
    if (!juntaPaginas(boletos, junto)) {
      // a file of its own for each run: the print system may still read the last one
      junto = ArquivoDeTrabalho(QStringLiteral("Merge.pdf"));
      sys::mergePdfFiles(boletos, junto, sys::Durability::Transient);
    }
    return junto;
  }
  // A caller's output decides alone and leaves motivo untouched, even when it returns false. On
  // the desktop path, the reason from the failed opening or printing is turned into the text put
  // in motivo.
  bool entrega(const QString& arquivo, bool abrir, QString& motivo) override {
    if (abrir && w_.saidas.abre) return w_.saidas.abre(arquivo);
    if (!abrir && w_.saidas.imprime) return w_.saidas.imprime(arquivo);
    QString porque;
    if (abrir ? AbreArquivo(arquivo, &porque) : ImprimeArquivo(arquivo, &porque)) return true;
    motivo = abrir ? TextoFalhaAbertura(porque, arquivo) : TextoFalhaImpressao(porque, arquivo);
    return false;
  }
  void imprimeTitulo(cobranca::TqzTitulo& t, bool visualizar) override {
    if (visualizar)
      boletos::Visualizar(t, w_.saidas.apresentacao);
    else
      boletos::Imprimir(t, w_.saidas.apresentacao);
  }
  // Builds a list of exactly one notification, keyed by the title number, and returns what
  // TF_Notify reports for it. An empty anexo leaves the attachment list empty; otherwise the file
  // is listed under its bare name and keeps its full path for reading.
  bool notifica(const NotificacaoBoleto& n) override {
    auto t = std::make_shared<TNotificacoes>();
    t->chave = double(n.titulo);
    t->tabela = n.tabela;
    t->remetente = n.remetente;
    t->destinatario = n.destinatario;
    t->assunto = n.assunto;
    t->mensagem = n.mensagem;
    t->nome = n.nome;
    t->codigoEmpresa = n.codigoEmpresa;
    t->idProcesso = n.idProcesso;
    t->Entidade->idEntidade = n.idEntidade;
    for (const auto& [variavel, valor] : n.tags) t->Entidade->adicionarTag(variavel, valor);
    if (!n.anexo.isEmpty()) {
      auto a = std::make_shared<TAnexo>();
      const QString nome = QFileInfo(n.anexo).fileName();
      a->nomeArquivo = nome;
      a->caminhoArquivo = n.anexo;
      a->tamanhoArquivo = TF_Notify::getTamanhoArquivoFormatado(n.anexo);
      t->ListaAnexos.AddObject(nome, a);
    }
    TListaNotificacoes lista;
    lista.AddObject(QString::number(n.titulo), t);
    return TF_Notify::notificar(lista);
  }
  QString pastaTemporaria() override { return PastaTemporaria(); }

 private:
  TF_eDocImpressaoBoleto& w_;
  // The fonts and images of the run's slip files, made once for the run; the merged print
  // shares them and takes each slip's pages as the slip's file has them.
  std::unique_ptr<reports::PdfRun> pdfRun_;
  reports::Document paginas_;  // the pages of the slip just drawn (none from saidas.geraPdf)
  // The merged print of the slips this run draws, written as each slip is drawn (while
  // the server stores it) instead of reading the files back at the end.
  struct JuntaEmCurso;
  // Keeps a raw pointer to pdfRun_, so it is declared after it and thereby destroyed before it.
  std::unique_ptr<JuntaEmCurso> junta_;

  // The merged print goes first because its PDF writer still points at the shared run resources
  // released next.
  void esquece() {
    junta_.reset();
    pdfRun_.reset();
    paginas_ = reports::Document();
  }
  bool juntaPaginas(const QStringList& boletos, QString& junto);
};

// The member order matters: the buffer writes into bytes and the PDF writes into the buffer, so
// destruction in reverse order never leaves one pointing at something gone.
struct TF_eDocImpressaoBoleto::Ligacao::JuntaEmCurso {
  QByteArray bytes;
  QBuffer saida{&bytes};
  std::optional<reports::PdfPages> pdf;
  QStringList arquivos;  // the slips' files, in the order their pages went in
  QSet<QString> vistos;
  bool inteira = true;  // false when a file came twice: the files are merged instead
  // The PDF is optional so that it can be created here, once the buffer is open for writing and
  // the shared run is set in its info.
  explicit JuntaEmCurso(reports::PdfRun* run) {
    saida.open(QIODevice::WriteOnly);
    reports::PdfInfo info;
    info.run = run;
    pdf.emplace(saida, info);
  }
};

// Appends the slip just drawn to the merged print. A slip without pages is not recorded in
// arquivos, so the later comparison in juntaPaginas fails and the whole list is merged from files.
void TF_eDocImpressaoBoleto::Ligacao::juntaNaImpressao(const QString& caminho) {
  if (paginas_.isEmpty()) return;  // drawn elsewhere: merged from its file at the end
  const reports::Document& paginas = paginas_;
  if (!junta_) junta_ = std::make_unique<JuntaEmCurso>(pdfRun_.get());
  if (!junta_->inteira) return;
  // Once a path repeats, the in-memory print is given up for the rest of the run and later calls
  // return early.
  if (junta_->vistos.contains(caminho)) {
    junta_->inteira = false;
    return;
  }
  // the slip's file just written holds these pages: taken as written there
  const bool escritas = junta_->pdf->lastFilePages() == int(paginas.pages.size());
  // Pages are reused only if the last file has the same page count, and a page that addWritten
  // turns down is added from the document instead. With two pages drawn but one in the last file,
  // both are added from the document.
  for (int i = 0; i < int(paginas.pages.size()); ++i)
    if (!escritas || !junta_->pdf->addWritten(i)) junta_->pdf->add(paginas.pages[size_t(i)]);
  junta_->arquivos << caminho;
  junta_->vistos.insert(caminho);
}

bool TF_eDocImpressaoBoleto::Ligacao::juntaPaginas(const QStringList& boletos, QString& junto) {
  // Only the slips this run drew, in the order drawn: any other list (a stored slip
  // loaded again, a slip listed twice) is merged from the files.
  if (!junta_ || !junta_->inteira || junta_->arquivos != boletos) return false;
  // The PDF must be finished before the buffer closes and the bytes are written, or the file would
  // lack its ending. The print is dropped only after writing, since it owns those bytes, and junto
  // is set only on success.
  junta_->pdf->finish();
  junta_->saida.close();
  const QString saida = ArquivoDeTrabalho(QStringLiteral("Merge.pdf"));
  sys::writeFile(saida, junta_->bytes, sys::FileAccess::Usual, sys::Durability::Transient);
  junta_.reset();
  junto = saida;
  return true;
}

TF_eDocImpressaoBoleto::TF_eDocImpressaoBoleto(QObject* parent)
    : TF_eDocImpressaoBoleto(sessaoDoModulo(), parent) {}

TF_eDocImpressaoBoleto::TF_eDocImpressaoBoleto(data::Session& sessao, QObject* parent)
    : QObject(parent), s_(sessao), ligacao_(std::make_unique<Ligacao>(*this)) {
  setObjectName(QStringLiteral("F_eDocImpressaoBoleto"));
  // The adapter is passed twice because it serves as both the run's listener and its output. It
  // must exist before the run, which is why the run is created in the body.
  execucao_ = std::make_unique<ExecucaoBoletos>(s_, *ligacao_, *ligacao_);
}

// Defined here, where Ligacao is a complete type, as unique_ptr needs in order to delete it.
TF_eDocImpressaoBoleto::~TF_eDocImpressaoBoleto() = default;

// Copies the public fields on every operation, so a change made between two calls takes effect at
// the next one. The const overload returns the run without refreshing it.
ExecucaoBoletos& TF_eDocImpressaoBoleto::execucao() {
  ExecucaoBoletos& e = *execucao_;
  e.Empresa = Empresa;
  e.EnviaBoletoApenasSeNaoExistir = FEnviaBoletoApenasSeNaoExistir;
  e.Imprimir = Imprimir;
  e.Faturamento = Faturamento;
  e.ID_SERASA_PEFIN_ITEM = ID_SERASA_PEFIN_ITEM;
  e.componente = componente;
  return e;
}

bool TF_eDocImpressaoBoleto::avulso() const {
  return gerente.mostraNFeOuNFSe ? gerente.mostraNFeOuNFSe()
                                 : (F_eDoc && (PaginaVisivel(F_eDoc->TabSheetNFe) ||
                                               PaginaVisivel(F_eDoc->TabSheetNFSe)));
}

// The refusal is shown before the throw, since SilentAbort carries no text here. A refusal without
// an interruption is shown too, and the run's own result is still returned.
bool TF_eDocImpressaoBoleto::aplica(const ResultadoBoletos& r) {
  if (r.recusa) ligacao_->mensagem(*r.recusa);
  if (r.interrompida) throw widgets::SilentAbort();
  return r.resultado;
}

// Reads the run directly, so the window's fields are not copied, but the statement still depends
// on which manager page is showing now.
QString TF_eDocImpressaoBoleto::sqlDaExecucao(const QString& origem) const {
  return execucao_->sqlDaExecucao(origem, avulso());
}

// The operation and the visible page decide the origin and operation codes. The rest is fixed:
// value option 0, today as base date, no justification and no regeneration.
bool TF_eDocImpressaoBoleto::GerenciarGeracaoBoleto(TOperacaoBoleto Operacao, bool Enviar,
                                                    bool SomenteLinhaDigitavel) {
  const bool nfse =
      gerente.mostraNFSe ? gerente.mostraNFSe() : (F_eDoc && PaginaVisivel(F_eDoc->TabSheetNFSe));
  const GeracaoOperacao g = GeracaoDaOperacao(Operacao, nfse);
  return GerarBoleto(g.origem, g.operacao, 0, QDate::currentDate(), QString(), false, Enviar,
                     SomenteLinhaDigitavel);
}

bool TF_eDocImpressaoBoleto::GerarBoleto(const QString& Origem, const QString& Operacao,
                                         int OpcaoValor, const QDate& DataBase,
                                         const QString& Justificativa, bool regerar, bool Enviar,
                                         bool SomenteLinhaDigitavel) {
  ExecucaoBoletos& e = execucao();
  // A Verificacao that tests true holds a refusal. The titles must be opened before geraBoletos
  // works on them, so a refusal here stops everything before any slip is made.
  if (const edocs::Verificacao v = e.abreBoletos(Origem, OpcaoValor, DataBase, avulso())) {
    ligacao_->mensagem(*v);
    throw widgets::SilentAbort();
  }
  return aplica(e.geraBoletos(Origem, Operacao, OpcaoValor, Justificativa, regerar, Enviar,
                              SomenteLinhaDigitavel));
}

void TF_eDocImpressaoBoleto::B_ImpressaoLaserClick() {
  const bool nfe =
      gerente.mostraNFe ? gerente.mostraNFe() : (F_eDoc && PaginaVisivel(F_eDoc->TabSheetNFe));
  ExecucaoBoletos& e = execucao();
  if (const edocs::Verificacao v = e.abreImpressaoDireta(nfe)) {
    ligacao_->mensagem(*v);
    throw widgets::SilentAbort();
  }
  // The result is not needed, but aplica still has to show a refusal and raise the abort.
  aplica(e.imprimeDireto());
}

bool TF_eDocImpressaoBoleto::VisualizarDuplicatas() {
  data::Query Q_Duplicata(s_);
  Q_Duplicata.setSql(SqlDuplicata());
  Q_Duplicata.open();
  const reports::Report ppRpDuplicata = RelatorioDuplicata(&Q_Duplicata);
  // Whether there is anything to print is judged by the built pages, not by the row count. The
  // query is declared first so it outlives the report that reads from it.
  const reports::Document paginas = ppRpDuplicata.build();
  if (paginas.isEmpty()) {
    ligacao_->mensagem(
        edocs::Recusa::informacao(QStringLiteral("Nenhuma duplicata a ser impressa!")));
    return false;
  }
  if (saidas.duplicatas) {
    saidas.duplicatas(paginas);
  } else {
    TF_Preview preview;
    preview.setWindowTitle(QStringLiteral("Duplicatas"));
    preview.Execute(paginas);
  }
  return true;
}

QString TF_eDocImpressaoBoleto::carregarBoleto(double SequencialTitulo) {
  return execucao().carregarBoleto(SequencialTitulo);
}

bool TF_eDocImpressaoBoleto::ImprimeBoletoGerado(double SequencialTitulo, bool Visualizar) {
  return execucao().ImprimeBoletoGerado(SequencialTitulo, Visualizar);
}

bool TF_eDocImpressaoBoleto::ImprimeBoletosGerados(const QStringList& Boletos) {
  return execucao().ImprimeBoletosGerados(Boletos);
}

bool TF_eDocImpressaoBoleto::GerarNotificacaoEnvioBoleto(double SequencialTitulo, bool Enviar) {
  return execucao().GerarNotificacaoEnvioBoleto(SequencialTitulo, Enviar);
}

bool TF_eDocImpressaoBoleto::GerarNotificacaoEnvioBoleto(double SequencialTitulo,
                                                         const QString& Caminho, bool Enviar) {
  return execucao().GerarNotificacaoEnvioBoleto(SequencialTitulo, Caminho, Enviar);
}

// Looks the addresses up straight on the session, without the run. The namespace is needed because
// this member's name hides the free function.
QString TF_eDocImpressaoBoleto::BuscaEmailsEntidade(const QVariant& entidade) {
  return recebiveis::BuscaEmailsEntidade(s_, entidade);
}

bool TF_eDocImpressaoBoleto::VerificaFaixaNossoNumero(const QVariant& banco,
                                                      const QVariant& conta) {
  return execucao().VerificaFaixaNossoNumero(banco, conta);
}

void TF_eDocImpressaoBoleto::ValidaHomologacaoBoleto() { execucao().ValidaHomologacaoBoleto(); }
