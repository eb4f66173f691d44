/*
 * Builds the conference copy of service invoices from the database and runs the two outputs of the
 * NFS-e page, preview and print. Both read the selection and split it by edocs::classeSaida: Local
 * invoices can only come out through montarConferenciaNFSe, the others through the manager, whose
 * PDFs baixarPdfs fetches into a temporary folder to be merged. The report takes its ids one at a
 * time and queries as it draws, with the sheet's y as the running position. Exceptions of both
 * outputs are caught inside them and written to the window's log.
 */
#include "edocs_other/windows/ConferenciaNFSe.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocale>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <memory>

#include "edocs/manager/ErrosManager.h"
#include "edocs/manager/ManagerEdoc.h"
#include "edocs/operations/SaidasNFe.h"
#include "edocs/rules/SituacaoNFe.h"
#include "edocs_other/nfse/ManagerNFSe.h"
#include "edocs_other/windows/FolhaConferencia.h"
#include "frame/Arquivos.h"
#include "platform/data/Session.h"
#include "platform/system/Pdf.h"

namespace nfse {

namespace {

constexpr double kM = 6.35;          // margins
// An A4 sheet in millimetres: 210 less two margins of 6.35 leaves 197.3 across, and rows may go
// down to 290.65.
constexpr double kL = 210 - 2 * kM;  // content width
constexpr double kFim = 297 - kM;    // last usable line
constexpr double kLinha = conferencia::Folha::kLinha;

const QLocale& br() {
  static const QLocale l(QLocale::Portuguese, QLocale::Brazil);
  return l;
}
// 1234.5 comes out as "1.234,50", or as "1.234,5000" with the four places used for quantities and
// unit prices.
QString valor(double v, int casas = 2) { return br().toString(v, 'f', casas); }

// Ids travel as double; the cast binds a whole number, which a double holds exactly up to 2^53.
data::BoundValue chave(double id) {
  return {QVariant(static_cast<qlonglong>(id)), data::FieldType::Unknown};
}

// A page of the copy: the band shows the provider beside the logo and, on its right, the
// document's title and RPS.
class Folha : public conferencia::Folha {
 public:
  Folha(reports::Document& doc, const QImage& logo, QStringList prestador, QString rps,
        QString titulo)
      : conferencia::Folha(doc, logo, kM),
        prestador_(std::move(prestador)),
        rps_(std::move(rps)),
        titulo_(std::move(titulo)) {}

 protected:
  // Draws two columns side by side: the provider's lines, then y goes back up to topo for the
  // title block. On return y stands on the RPS line, so it does not tell how far down the
  // provider's lines reached.
  void faixa(double topo) override {
    for (int i = 0; i < prestador_.size(); ++i) {
      texto(30, 100, prestador_[i], i == 0, i == 0 ? 9 : 7);
      y += kLinha;
    }
    y = topo + 1.5;
    texto(132, kL - 133, QStringLiteral("NFS-e"), true, 11, reports::HAlign::Center);
    y += 5;
    texto(132, kL - 133, titulo_, true, 8, reports::HAlign::Center);
    y += kLinha;
    texto(132, kL - 133, QStringLiteral("Sem valor fiscal"), false, 7, reports::HAlign::Center);
    y += kLinha;
    texto(132, kL - 133, rps_, true, 8, reports::HAlign::Center);
  }

 private:
  QStringList prestador_;  // name, address, city, tax ids
  QString rps_;            // "RPS Nº 301  Série 1"
  QString titulo_;         // "Documento para Conferência", or the cancelled copy's
};

// The columns of the services' grid and their left edges.
constexpr double kColunas[] = {0, 22, 120, 134, 152, 172};
// Must equal the number of entries in kColunas and in the arrays ts and vs, which are indexed up
// to it.
constexpr int kNumColunas = 6;
// A column runs to the next one's left edge less a gap of 1: column 1 gets 120 - 22 - 1 = 97. The
// last runs to kL instead: 197.3 - 172 - 1 = 24.3.
double largura(int i) { return (i + 1 < kNumColunas ? kColunas[i + 1] : kL) - kColunas[i] - 1; }

// Leaves y on the first item row. The number columns, from index 3 on, are right-aligned like
// their values, so a change here has to be made in the item loop too.
void cabecalhoItens(Folha& f) {
  const char* ts[] = {"Código", "Discriminação do serviço", "Un", "Qtde", "V.Unit", "V.Total"};
  for (int i = 0; i < kNumColunas; ++i)
    f.texto(kColunas[i], largura(i), QString::fromUtf8(ts[i]), true, 6,
            i >= 3 ? reports::HAlign::Right : reports::HAlign::Left);
  f.y += kLinha;
}

}  // namespace

// The number is padded to three digits, 7 giving "007". The filter on valor leaves out nulls as
// well as zeros, and the trip of the due date through text drops any time of day.
QList<DuplicataConferencia> faturasConferenciaNFSe(data::Session& s, double id_nota_fiscal) {
  // Q_DanfeConferenciaFatura: NDUP, VDUP and the due date read back from its text.
  const data::Result r =
      s.exec(QStringLiteral("SELECT lpad(numero::text, 3, '0') AS ndup, valor AS vdup,"
                            "       to_date(to_char(vencimento, 'YYYY-MM-DD'), 'YYYY-MM-DD')"
                            "         AS data_vencimento"
                            "  FROM zorva_nfe.vw_fatura2"
                            " WHERE id_nota_fiscal = $1 AND valor > 0"
                            " ORDER BY numero, vencimento"),
             {chave(id_nota_fiscal)});
  QList<DuplicataConferencia> l;
  for (int i = 0; i < r.rowCount(); ++i)
    l << DuplicataConferencia{r.text(i, 0), r.value(i, 1).toDouble(), r.value(i, 2).toDate()};
  return l;
}

QList<ItemConferencia> itensConferenciaNFSe(data::Session& s, double id_nota_fiscal) {
  // Q_DanfeConferenciaItem
  const data::Result r =
      s.exec(QStringLiteral("SELECT coalesce(codigo_produto, ''), coalesce(descricao, ''),"
                            "       coalesce(unidade, ''), coalesce(quantidade, 0),"
                            "       coalesce(valor_unitario, 0), coalesce(valor_total, 0)"
                            "  FROM zorva_nfe.vw_item_nfe2 WHERE id_nota_fiscal = $1"
                            " ORDER BY numero_item"),
             {chave(id_nota_fiscal)});
  QList<ItemConferencia> l;
  for (int i = 0; i < r.rowCount(); ++i)
    l << ItemConferencia{r.text(i, 0),
                         r.text(i, 1),
                         r.text(i, 2),
                         r.value(i, 3).toDouble(),
                         r.value(i, 4).toDouble(),
                         r.value(i, 5).toDouble()};
  return l;
}

// The inner join with empresa means that an invoice without its company row is skipped like an
// unknown id; a missing nota_saida only leaves the service code and part of the observations
// empty. If every id is skipped the document gets no page, which the callers test with isEmpty().
reports::Document montarConferenciaNFSe(data::Session& s, const QList<double>& ids,
                                        const QImage& logo, bool cancelada) {
  reports::Document doc;
  for (double id : ids) {
    // Q_DanfeConferenciaNFSe: the invoice with its provider, taker and observations.
    const data::Result h = s.exec(
        QStringLiteral(
            "SELECT coalesce(v.emit_razao_social, ''),"
            "       concat_ws(', ', v.emit_logradouro, v.emit_numero, v.emit_bairro),"
            "       concat_ws(' - ', v.emit_municipio, v.emit_uf),"
            "       'CNPJ ' || coalesce(zorva.formata_cnpj(v.cnpj_emit), '') ||"
            "         '  Inscrição Municipal ' || coalesce(e.inscricao_municipal, ''),"
            "       coalesce(v.numero_documento::text, ''), coalesce(v.serie, ''),"
            "       to_char(v.data_emissao, 'DD/MM/YYYY'),"
            "       coalesce(v.nome_dest, ''), coalesce(zorva.formata_cnpj(v.cnpj_destinatario), "
            "''),"
            "       concat_ws(', ', v.dest_logradouro, v.dest_numero, v.dest_bairro),"
            "       concat_ws(' - ', v.dest_municipio, v.dest_uf),"
            "       coalesce(ns.codigo_atividade_servico, ''), coalesce(v.valor_total, 0),"
            "       concat_ws(' ', ns.observacoes_corpo, v.informacoes_complementares)"
            "  FROM zorva_nfe.vw_nfe2 v"
            "  JOIN zorva_fis.empresa e ON e.codigo_empresa = v.codigo_empresa"
            "  LEFT JOIN zorva_mat.nota_saida ns ON ns.sequencial_nota_saida = v.sequencial_nota"
            " WHERE v.id_nota_fiscal = $1"),
        {chave(id)});
    if (h.rowCount() == 0) continue;
    // The numbers given to c are positions in the SELECT above, so a column added in the middle
    // shifts those after it.
    auto c = [&h](int col) { return h.text(0, col); };
    Folha f(doc, logo, {c(0), c(1), c(2), c(3)},
            QStringLiteral("RPS Nº ") + c(4) + QStringLiteral("  Série ") + c(5),
            cancelada ? QStringLiteral("Documento Cancelado")
                      : QStringLiteral("Documento para Conferência"));
    f.nova();
    f.campo(0, 60, QStringLiteral("Emissão"), c(6));
    f.campo(60, kL - 60, QStringLiteral("Código do serviço"), c(11));
    f.y += kLinha;
    f.secao(QStringLiteral("TOMADOR DO SERVIÇO"));
    f.campo(0, 130, QStringLiteral("Nome / Razão Social"), c(7));
    f.campo(130, kL - 130, QStringLiteral("CNPJ/CPF"), c(8));
    f.y += kLinha;
    f.texto(0, kL, c(9) + QStringLiteral("  ") + c(10));
    f.y += kLinha;

    // the invoice's band: its duplicates, then its items
    const QList<DuplicataConferencia> duplicatas = faturasConferenciaNFSe(s, id);
    f.secao(QStringLiteral("FATURA / DUPLICATA"));
    for (int i = 0; i < duplicatas.size(); ++i) {
      // Four duplicates share a row. Room is asked for once, at the row's first, and y moves down
      // only after the fourth or the last: with six duplicates, after index 3 and index 5.
      if (i % 4 == 0) f.precisa(kLinha);
      const DuplicataConferencia& d = duplicatas[i];
      f.texto((i % 4) * (kL / 4), kL / 4,
              d.numero + QStringLiteral("  ") +
                  d.vencimento.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral("  R$ ") +
                  valor(d.valor));
      if (i % 4 == 3 || i + 1 == duplicatas.size()) f.y += kLinha;
    }
    f.secao(QStringLiteral("DISCRIMINAÇÃO DOS SERVIÇOS"));
    cabecalhoItens(f);
    // Added up from the printed items, apart from the invoice's stored total shown beside it; the
    // two can differ.
    double servicos = 0;
    for (const ItemConferencia& it : itensConferenciaNFSe(s, id)) {
      // An item is drawn only where two more rows would still fit under it. The test is made here
      // and not through precisa because the column titles have to be repeated on the new page.
      if (f.y + kLinha > kFim - 2 * kLinha) {
        f.nova();
        cabecalhoItens(f);
      }
      const QString vs[] = {it.codigo,
                            it.descricao,
                            it.unidade,
                            valor(it.quantidade, 4),
                            valor(it.valorUnitario, 4),
                            valor(it.valorTotal)};
      for (int k = 0; k < kNumColunas; ++k)
        f.texto(kColunas[k], largura(k), vs[k], false, 6,
                k >= 3 ? reports::HAlign::Right : reports::HAlign::Left);
      servicos += it.valorTotal;
      f.y += kLinha;
    }
    f.secao(QStringLiteral("VALORES"));
    f.campo(0, 97, QStringLiteral("Valor dos serviços"), valor(servicos));
    f.campo(97, kL - 97, QStringLiteral("Valor total da nota"), valor(h.value(0, 12).toDouble()));
    f.y += kLinha;
    const QString adicionais = c(13).trimmed();
    if (!adicionais.isEmpty()) {
      f.secao(QStringLiteral("DADOS ADICIONAIS"));
      // The pair \r\n is tried first so that it counts as one break: "a\r\nb" gives two rows, not
      // three with a blank one between.
      for (const QString& l : adicionais.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")))) {
        f.precisa(kLinha);
        f.texto(0, kL, l);
        f.y += kLinha;
      }
    }
  }
  return doc;
}

namespace {

// Enables the buttons again however the preview ends.
class BotoesDesabilitados {
 public:
  // Built before the selection is read, so early returns and exceptions also pass through the
  // destructor. The downloads process window events, and with the buttons enabled a click could
  // start a second run inside the first.
  explicit BotoesDesabilitados(edocs::JanelaEdoc& j) : j_(j) { j_.habilitaBotoes(false, false); }
  ~BotoesDesabilitados() { j_.habilitaBotoes(true, false); }
  BotoesDesabilitados(const BotoesDesabilitados&) = delete;
  BotoesDesabilitados& operator=(const BotoesDesabilitados&) = delete;

 private:
  edocs::JanelaEdoc& j_;
};

QString numeroTexto(const edocs::NFeSelecionada& n) {
  return n.numero_documento.isNull() ? QString() : QString::number(n.numero_documento.toLongLong());
}

// A file name of the RPS number: its digits only.
QString nomePdf(const QString& numero) {
  // The text becomes part of a path, so separators must not get in: "301" gives "301.pdf", while
  // "-5" or the empty text of a null number throws and ends the batch.
  static const QRegularExpression digitos(QStringLiteral("^[0-9]+$"));
  if (!digitos.match(numero).hasMatch())
    throw edocs::ErroSaida(QStringLiteral("Número de RPS inválido: \"%1\".").arg(numero));
  return numero + QStringLiteral(".pdf");
}

QString mensagemDe(const std::exception& e) {
  if (const auto* s = dynamic_cast<const edocs::ErroSaida*>(&e)) return s->mensagem();
  if (const auto* m = dynamic_cast<const edocs::ErroManagerEdoc*>(&e)) return m->mensagem();
  return edocs::mensagemErro(e);
}

// The folder and its contents are deleted with the returned object, so the caller has to hold it
// until the last use of the files.
std::unique_ptr<QTemporaryDir> pastaTemporaria(const QString& prefixo) {
  auto d = std::make_unique<QTemporaryDir>(
      QDir(PastaTemporaria()).filePath(prefixo + QStringLiteral("-XXXXXX")));
  if (!d->isValid())
    throw edocs::ErroSaida(
        QStringLiteral("Não foi possível criar a pasta temporária: %1").arg(d->errorString()));
  return d;
}

// The manager's PDF of each invoice, downloaded into `pasta` as its RPS number, in order.
QStringList baixarPdfs(edocs::JanelaEdoc& j, const QString& cidade,
                       const QList<const edocs::NFeSelecionada*>& notas, const QString& pasta) {
  // All or nothing: the first invoice that fails throws, and the caller gets no list to merge. The
  // list keeps the order of `notas`, and so do the merged pages.
  ManagerNFSe m(j.manager());
  QStringList arquivos;
  for (const edocs::NFeSelecionada* n : notas) {
    const QString numero = numeroTexto(*n);
    const QString destino = QDir(pasta).filePath(nomePdf(numero));
    const QString endereco = m.enderecoPdf(cidade, numero, n->serie, n->chave_acesso);
    // The answer can be an error instead of an address, so it is checked before it is used for the
    // download.
    j.manager().validaException(endereco);
    edocs::baixarPdfManager(j.manager(), endereco.trimmed(), destino);
    arquivos << destino;
    QCoreApplication::processEvents();
  }
  return arquivos;
}

}  // namespace

// One call may give two outputs, first the manager's PDFs and then the conference copy. The inner
// try keeps a failure of the first from stopping the second.
void previewNFSe(edocs::JanelaEdoc& j, const SelecionarNFSe& selecionar, const QString& cidade,
                 const edocs::SaidaRelatorio& saida, edocs::LogoJanela* logo,
                 const std::function<void(const QString&)>& abrir) {
  BotoesDesabilitados botoes(j);
  try {
    const QList<edocs::NFeSelecionada> selecao = selecionar();
    if (selecao.isEmpty()) {
      j.dialogos().aviso(QStringLiteral("Nenhum Documento Selecionado para ser Impresso!"));
      return;
    }
    QList<double> locais;
    // Points into selecao, which is const and lives to the end of the function, so the addresses
    // stay valid.
    QList<const edocs::NFeSelecionada*> doManager;
    for (const edocs::NFeSelecionada& n : selecao) {
      if (edocs::classeSaida(n, true) == edocs::ClasseSaida::Local)
        locais << n.id_nota_fiscal;
      else
        doManager << &n;
    }
    if (!doManager.isEmpty()) {
      try {
        const auto pasta = pastaTemporaria(QStringLiteral("nfse"));
        const QStringList arquivos = baixarPdfs(j, cidade, doManager, pasta->path());
        // The merged file outlives the preview: the viewer reads it after we return.
        QTemporaryDir abertos(QDir(PastaTemporaria()).filePath(QStringLiteral("danfe-XXXXXX")));
        // The single PDFs in pasta disappear at the end of this block; this folder stays on disk,
        // as nothing here deletes it.
        abertos.setAutoRemove(false);
        const QString juntado = abertos.filePath(edocs::nomeArquivoDanfe());
        sys::mergePdfFiles(arquivos, juntado);
        abrir(juntado);
      } catch (const std::exception& e) {
        // the conference copy of the others is still shown
        j.log().exibirLog(mensagemDe(e), edocs::CorLog::Vermelho);
      }
    }
    if (locais.isEmpty()) return;
    // The status comes from the table at this moment, not from the selection. Only the last Local
    // invoice is asked: a cancelled one earlier in the list is still printed with the rest, while
    // a cancelled last one can withhold the whole copy.
    const data::Result ultima = j.sessao().exec(
        QStringLiteral("SELECT situacao FROM zorva_nfe.nota_fiscal WHERE id_nota_fiscal = $1"),
        {chave(locais.last())});
    if (ultima.rowCount() && ultima.text(0, 0) == QLatin1String("C") &&
        edocs::tarjaCancelada(j.sessao(), selecao.last()) == 0) {
      j.dialogos().aviso(QStringLiteral(
          "ATENÇÃO! Somente é permitido visualizar uma nota que não esteja cancelada!"));
      return;
    }
    const QImage imagem = logo ? logo->logo(j.sessao(), selecao.first().codigo_empresa) : QImage();
    const reports::Document doc = montarConferenciaNFSe(j.sessao(), locais, imagem);
    if (!doc.isEmpty()) saida(doc, QStringLiteral("ConferenciaNFSe"), true);
  } catch (const std::exception& e) {
    j.log().exibirLog(mensagemDe(e), edocs::CorLog::Vermelho);
  }
}

// Works in two stages, the run through the manager and then the cancelled copy. A failure in the
// first ends the function with a message; one in the second is only logged, the first being done
// by then.
void imprimeNFSe(edocs::JanelaEdoc& j, const SelecionarNFSe& selecionar, const QString& cidade,
                 const QString& impressora, const edocs::SaidaRelatorio& saida,
                 edocs::LogoJanela* logo, const std::function<void(const QString&)>& imprimirPdf) {
  BotoesDesabilitados botoes(j);
  QList<edocs::NFeSelecionada> selecao;
  QStringList recusadas;
  int feitos = 0;
  try {
    selecao = selecionar();
    if (selecao.isEmpty()) {
      j.dialogos().aviso(QStringLiteral("Nenhum Documento Selecionado para ser Impresso!"));
      return;
    }
    auto local = [](const edocs::NFeSelecionada& n) {
      return edocs::classeSaida(n, true) == edocs::ClasseSaida::Local;
    };
    // The first invoice's setting decides for the whole selection.
    if (selecao.first().imprime_documento_pdf != 0) {
      // The manager's PDFs, merged and sent to this workstation's default printer.
      QList<const edocs::NFeSelecionada*> doManager;
      for (const edocs::NFeSelecionada& n : selecao) {
        if (local(n))
          recusadas << numeroTexto(n);
        else
          doManager << &n;
      }
      if (!doManager.isEmpty()) {
        const auto pasta = pastaTemporaria(QStringLiteral("impressao-nfse"));
        const QStringList arquivos = baixarPdfs(j, cidade, doManager, pasta->path());
        const QString juntado = pasta->filePath(edocs::nomeArquivoDanfe());
        sys::mergePdfFiles(arquivos, juntado);
        // pasta is deleted at the end of this block, so imprimirPdf must be done with the file
        // when it returns.
        imprimirPdf(juntado);
        feitos = int(arquivos.size());
      }
    } else {
      const bool tarja = edocs::tarjaCancelada(j.sessao(), selecao.first()) == 1;
      ManagerNFSe m(j.manager());
      for (const edocs::NFeSelecionada& n : selecao) {
        // Say 301 is not Local, 302 is Local but not cancelled, and 303 is Local and cancelled
        // with tarja set. The manager prints 301, feitos ends at 2 and recusadas holds only 302;
        // 303 is counted here and comes out in the second stage.
        if (local(n)) {
          // a cancelled invoice of the company that prints the stripe: its copy below
          if (n.situacao == QLatin1String("C") && tarja)
            ++feitos;
          else
            recusadas << numeroTexto(n);
          continue;
        }
        // The manager prints on its side; an error answer is not a printed document.
        j.manager().validaException(
            m.imprime(cidade, numeroTexto(n), n.serie, n.chave_acesso, impressora));
        ++feitos;
      }
    }
  } catch (const std::exception& e) {
    j.log().exibirLog(mensagemDe(e), edocs::CorLog::Vermelho);
    j.dialogos().erro(QStringLiteral("Os documentos não foram impressos.\r") + mensagemDe(e));
    return;
  }
  edocs::avisarRecusadas(j, recusadas, feitos);
  // The cancelled copy of the local invoices, when the last one is cancelled and its
  // company prints the stripe.
  try {
    // An empty selection has already returned above, so last() and first() are valid here.
    const edocs::NFeSelecionada& ultima = selecao.last();
    if (ultima.situacao != QLatin1String("C") || edocs::tarjaCancelada(j.sessao(), ultima) != 1)
      return;
    // Once the last invoice allows the copy, it takes in every cancelled Local one of the
    // selection. The list can still be empty, when the last one is cancelled but not Local.
    QList<double> ids;
    for (const edocs::NFeSelecionada& n : selecao)
      if (edocs::classeSaida(n, true) == edocs::ClasseSaida::Local &&
          n.situacao == QLatin1String("C"))
        ids << n.id_nota_fiscal;
    if (ids.isEmpty()) return;
    const QImage imagem = logo ? logo->logo(j.sessao(), selecao.first().codigo_empresa) : QImage();
    const reports::Document doc = montarConferenciaNFSe(j.sessao(), ids, imagem, true);
    if (!doc.isEmpty()) saida(doc, QStringLiteral("ConferenciaNFSe"), false);
  } catch (const std::exception& e) {
    j.log().exibirLog(mensagemDe(e), edocs::CorLog::Vermelho);
  }
}

}  // namespace nfse
