/*
 * Queues e-mails about invoices as rows of zorva.notificacao with enviado 0; nothing here talks to
 * a mail server. One entry point builds the expedition file for each selected invoice whose
 * customer asks for it and attaches it to one notification per billing address. The other writes
 * to carriers, listing the invoices of a shipment in blocks of up to ten. Both share
 * inserirNotificacao, which must run inside a transaction opened by its caller. Exceptions raised
 * while they work end up as lines in the window's progress log, and a failure on one invoice or
 * address often leaves the rest to go on.
 */
#include "edocs_other/expedicao/EmailExpedicao.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <memory>

#include "edocs/rules/SituacaoNFe.h"
#include "edocs_other/expedicao/ArquivoExpedicao.h"
#include "platform/data/Session.h"

namespace expedicao {

namespace {

using edocs::CorLog;

data::BoundValue txt(const QString& v) { return {v, data::FieldType::String}; }
data::BoundValue bytes(const QByteArray& v) { return {v, data::FieldType::Blob}; }

// Markers match in any letter case, so "<numero_pedido>" in a configured text works as well. A
// text without the marker comes back unchanged.
QString substituir(QString texto, const QString& marca, const QString& valor) {
  return texto.replace(marca, valor, Qt::CaseInsensitive);
}

QString mensagem(const std::exception& e) {
  // The handlers catch std::exception, so the cast is what gets back the message an ErroFormato
  // carries; other exceptions go through the shared translation.
  if (const auto* f = dynamic_cast<const ErroFormato*>(&e)) return f->mensagem();
  return edocs::mensagemErro(e);
}

// A number's server text as the column shows it ("420.500" is "420,5").
QString numeroTexto(QString t) {
  // Zeros are cut only behind a point: "420.000" becomes "420", while "100" stays "100".
  if (t.contains(u'.')) {
    while (t.endsWith(u'0')) t.chop(1);
    if (t.endsWith(u'.')) t.chop(1);
  }
  return t.replace(u'.', u',');
}

// Inserts the notification row and returns its id (inside the caller's unit of work).
double inserirNotificacao(data::Session& s, const QVariant& processo, const QString& remetente,
                          const QString& destinatario, const QString& assunto, const QString& texto,
                          const QString& chave, int empresa, bool comHora) {
  // The id is drawn before the insert because the caller needs it to tie an attachment row to this
  // notification.
  const double id =
      s.execOne(QStringLiteral("SELECT nextval('zorva.sq_notificacao')")).text(0, 0).toDouble();
  // comHora only chooses between two fixed pieces of SQL: the creation date with its time, or the
  // bare day. All values are bound, and chave takes the invoice id that goes with the fixed table
  // name.
  s.exec(
      QStringLiteral(
          "INSERT INTO zorva.notificacao (id_notificacao, id_processo_notificacao, data_criacao,"
          " usuario_criacao, tipo, remetente, destinatario, assunto, mensagem, enviado, tabela,"
          " chave, codigo_empresa) VALUES ($1, $2, ") +
          (comHora ? QStringLiteral("sysdate()") : QStringLiteral("trunc(sysdate())")) +
          QStringLiteral(", trim(zorva.usuario()), 'E', $3, $4, $5, $6, 0, 'ZORVA_NFE.NOTA_FISCAL',"
                         " $7, $8)"),
      {data::floatValue(id), data::floatValue(processo), txt(remetente), txt(destinatario),
       txt(assunto), txt(texto), txt(chave), data::floatValue(empresa)});
  return id;
}

// One run over the selected invoices. It holds the window, its session and the folder for the
// files, and collects the outcome in estado.
class ExecucaoExpedicao {
 public:
  ExecucaoExpedicao(edocs::JanelaEdoc& j, const QString& pasta)
      : j_(j), s_(j.sessao()), pasta_(pasta) {}

  // Public because enviarArquivoExpedicaoEmail returns it after the run, also when enviar ended
  // with an exception.
  EstadoExpedicao estado;

  void enviar(const QList<edocs::NFeSelecionada>& notas) {
    bool primeira = true;
    for (const edocs::NFeSelecionada& n : notas) {
      // Cleared for each invoice, so the closing message after the loop depends on how the last
      // invoice went, even when that one was skipped.
      estado.FcontrolaExibicaoMSGExpedicao = 0;
      // Takes the recipient's customer row, the one with the lowest codigo_cliente if there are
      // several. The third column is 'A' for an inactive layout, 'B' for an active one that is not
      // for expedition, and null otherwise, which includes a layout id that is not found.
      const data::Result c = s_.exec(
          QStringLiteral("SELECT c.enviar_arquivo_expedicao_email, c.id_layout_arquivo_exp_rec,"
                         "       (SELECT CASE WHEN l.ativo = 0 THEN 'A'"
                         "                    WHEN l.ativo = 1 AND l.expedicao = 0 THEN 'B' END"
                         "          FROM zorva_ven.layout_arquivo_exp_rec l"
                         "         WHERE l.id_layout_arquivo_exp_rec = c.id_layout_arquivo_exp_rec)"
                         "  FROM zorva_ven.entidade e"
                         "  JOIN zorva_fin.cliente c ON c.id_entidade = e.id_entidade"
                         " WHERE e.id_entidade = $1 ORDER BY c.codigo_cliente LIMIT 1"),
          {data::floatValue(n.id_entidade_dest)});
      if (c.rowCount() == 0) continue;
      const QString layout = c.text(0, 1);
      // Goes through an integer because QString::number of a double would write 1234567 as
      // "1.23457e+06".
      const QString entidade = n.id_entidade_dest.isNull()
                                   ? QString()
                                   : QString::number(qlonglong(n.id_entidade_dest.toDouble()));
      const QString verificacao = c.text(0, 2);
      // Tested before the customer's send flag, so the red line also appears for a customer who
      // has such a layout but has not asked for the e-mail.
      if (verificacao == QLatin1String("A") || verificacao == QLatin1String("B")) {
        j_.log().exibirLog(
            QStringLiteral("Arquivo Expedição não enviado porque o Layout ") + layout +
                QStringLiteral(" parametrizado nas Preferências do Cliente ") + entidade +
                (verificacao == QLatin1String("A") ? QStringLiteral(" não está Ativo.")
                                                   : QStringLiteral(" não é do tipo Expedição.")),
            CorLog::Vermelho);
        continue;
      }
      if (c.text(0, 0).toInt() != 1 || layout.isEmpty()) continue;
      // The two opening lines are logged once per run, at the first invoice that passes the
      // checks, and not at all when none does.
      if (primeira) {
        j_.log().exibirLog(
            QStringLiteral("Configurando Layout Da Expedição para envio de email..."));
        j_.log().exibirLog(QStringLiteral("Carregando parâmetros..."));
        primeira = false;
      }
      const QList<CampoLayout> campos = camposLayout(s_, layout.toDouble());
      // A layout without fields is passed over without a log line, since there would be no column
      // to select.
      if (!campos.isEmpty()) gerarArquivoLayoutExpedicao(campos, n, layout.toDouble());
    }
    if (estado.FcontrolaExibicaoMSGExpedicao == 1 && estado.vExisteAutoTexto)
      j_.log().exibirLog(QStringLiteral("Envio de email com o Layout da Expedição finalizado."));
  }

 private:
  QString numero(const edocs::NFeSelecionada& n) const {
    return n.numero_documento.isNull() ? QString()
                                       : QString::number(n.numero_documento.toLongLong());
  }

  void gerarArquivoLayoutExpedicao(const QList<CampoLayout>& campos, const edocs::NFeSelecionada& n,
                                   double layout) {
    // This query stands outside the try block: if it fails, the exception leaves enviar and ends
    // the run. A failure inside the block is logged, and the loop goes on to the next invoice.
    const data::Result emails =
        s_.exec(QStringLiteral("SELECT DISTINCT email FROM zorva_ven.entidade_email"
                               " WHERE tipo_mail = 'FA' AND id_entidade = $1 ORDER BY email"),
                {data::floatValue(n.id_entidade_dest)});
    // Declared before the try block so that the handler can still name the column conteudoArquivo
    // was writing when it failed.
    QString colunaAtual;
    try {
      const data::Result dados = dadosExpedicao(s_, campos, n.id_nota_fiscal);
      if (dados.rowCount() == 0) {
        j_.log().exibirLog(
            QStringLiteral("Arquivo Layout Da Expedição não foi gerado, pois não existe "
                           "dados de Expedição por Leitora para envio do Arquivo por "
                           "E-mail!"),
            CorLog::Vermelho);
        estado.FcontrolaExibicaoMSGExpedicao = 0;
        return;
      }
      // Set as soon as there is data, then put back to 0 where the format is unknown, the customer
      // has no address or an exception arrives.
      estado.FcontrolaExibicaoMSGExpedicao = 1;
      const QString formato = formatoArquivoLayout(s_, layout);
      const QString extensao = extensaoArquivo(formato);
      if (extensao.isEmpty()) {
        estado.FcontrolaExibicaoMSGExpedicao = 0;
        return;
      }
      // Invoice 1234 with format "T" gives EXPEDICAO_NF1234.txt in the folder of the run. The same
      // file name is later stored with the attachment.
      const QString caminho = pasta() + QStringLiteral("/EXPEDICAO_NF") + numero(n) + extensao;
      // Takes away a file of the same name first, so that an earlier one does not remain in the
      // folder if building or writing the new one fails.
      QFile::remove(caminho);
      gravarArquivo(caminho, conteudoArquivo(s_, dados, campos, formato, colunaAtual));
      QFile arquivo(caminho);
      if (!arquivo.open(QIODevice::ReadOnly))
        throw ErroFormato(QStringLiteral("Não foi possível ler o arquivo ") + caminho);
      const QByteArray conteudo = arquivo.readAll();
      arquivo.close();
      // The bytes read back from the file are stored once per address, each with a notification of
      // its own.
      for (int i = 0; i < emails.rowCount(); ++i)
        notificarArquivoExpedicao(QFileInfo(caminho).fileName(), conteudo, emails.text(i, 0), n);
      // The file is no longer needed, because the attachment rows hold its content.
      QFile::remove(caminho);
      // Checked only after the file was built, so a problem in the layout is reported even for a
      // customer without a billing address.
      if (emails.rowCount() == 0) {
        j_.log().exibirLog(
            QStringLiteral("Este cliente não possui email parametrizado no cadastro de "
                           "entidade, para o recebimento do documento ") +
                numero(n) + u'!',
            CorLog::Vermelho);
        estado.FcontrolaExibicaoMSGExpedicao = 0;
      }
    } catch (const std::exception& e) {
      // The exception stops here, so the invoices that follow are still processed.
      j_.log().exibirLog(
          QStringLiteral(
              "Este cliente está configurado para enviar arquivo da Expedição por e-mail e "
              "o Layout configurado possui o campo ") +
              colunaAtual + QStringLiteral(" com problema de formato.") +
              QStringLiteral(" Por favor, verifique o Cadastro de Layout de Arquivo "
                             "Expedição/Recepção! ") +
              mensagem(e),
          CorLog::Vermelho);
      estado.FcontrolaExibicaoMSGExpedicao = 0;
    }
  }

  void notificarArquivoExpedicao(const QString& nomeArquivo, const QByteArray& conteudo,
                                 const QString& email, const edocs::NFeSelecionada& n) {
    // The text must be the one set in the company's sales parameters and belong to notification
    // process 7; otherwise no row comes back. When the invoice has several outgoing notes, the
    // highest order number is used for the marker.
    const data::Result a = s_.exec(
        QStringLiteral(
            "SELECT a.mensagem, a.assunto, p.remetente_default,"
            "       (SELECT max(pd.numero_pedido) FROM zorva_mat.nota_saida ns"
            "          JOIN zorva_ven.pedido pd ON pd.sequencial_pedido = ns.sequencial_pedido"
            "         WHERE ns.id_nota_fiscal = $2)"
            "  FROM zorva_ven.parametros vp"
            "  JOIN zorva.auto_texto a ON a.id_auto_texto = vp.id_auto_texto_exped_fat_email"
            "  JOIN zorva.processo_notificacao p"
            "    ON p.id_processo_notificacao = a.id_processo_notificacao"
            " WHERE vp.codigo_empresa = $1 AND a.id_processo_notificacao = 7"),
        {data::floatValue(n.codigo_empresa), data::floatValue(n.id_nota_fiscal)});
    // Kept in estado because the closing message of enviar also requires it. This method runs once
    // per address, so the value comes from the latest call.
    estado.vExisteAutoTexto = a.rowCount() > 0;
    if (!estado.vExisteAutoTexto) {
      j_.log().exibirLog(
          QStringLiteral("Não foi possível enviar o arquivo da Expedição por E-mail, "
                         "porque o Auto Texto não foi configurado! Por favor, verifique "
                         "os Parâmetros Comerciais, aba Faturamento / Arquivo "
                         "Expedição!"),
          CorLog::Vermelho);
      return;
    }
    const QString pedido = a.text(0, 3);
    const QString texto = substituir(a.text(0, 0), QStringLiteral("<NUMERO_PEDIDO>"), pedido);
    const QString assunto = substituir(a.text(0, 1), QStringLiteral("<NUMERO_PEDIDO>"), pedido);
    try {
      // The notification and its attachment are committed together, so that no notification is
      // queued without its file. An error is logged for this address only, and the loop over the
      // addresses continues.
      data::Transaction tx(s_);
      const double id =
          inserirNotificacao(s_, 7, a.text(0, 2), email, assunto, texto,
                             QString::number(qlonglong(n.id_nota_fiscal)), n.codigo_empresa, true);
      s_.exec(QStringLiteral("INSERT INTO zorva.notificacao_anexo (id_notificacao_anexo,"
                             " id_notificacao, anexo, nome_arquivo)"
                             " VALUES (nextval('zorva.sq_notificacao_anexo'), $1, $2, $3)"),
              {data::floatValue(id), bytes(conteudo), txt(nomeArquivo)});
      tx.commit();
    } catch (const std::exception& e) {
      j_.log().exibirLog(QStringLiteral("ocorreu um erro e não foi possível gerar na Notificação o "
                                        "Layout da Expedição Verifique: ") +
                             mensagem(e),
                         CorLog::Vermelho);
    }
  }

  QString pasta() {
    // A folder given by the caller is used as it is. Otherwise a temporary one is created at the
    // first file and shared by all invoices of the run.
    if (!pasta_.isEmpty()) return pasta_;
    if (!temporaria_) {
      temporaria_ = std::make_unique<QTemporaryDir>();
      if (!temporaria_->isValid())
        throw ErroFormato(QStringLiteral("Não foi possível criar a pasta temporária do arquivo."));
    }
    return temporaria_->path();
  }

  edocs::JanelaEdoc& j_;
  data::Session& s_;
  QString pasta_;
  // Empty until pasta() needs it. QTemporaryDir deletes the folder with its content when it is
  // destroyed, here at the end of the run.
  std::unique_ptr<QTemporaryDir> temporaria_;
};

}  // namespace

EstadoExpedicao enviarArquivoExpedicaoEmail(edocs::JanelaEdoc& janela,
                                            const QList<edocs::NFeSelecionada>& notas,
                                            const QString& pastaTemporaria) {
  ExecucaoExpedicao e(janela, pastaTemporaria);
  // Catches what the per-invoice handler does not, such as a failed customer query. The remaining
  // invoices are then not processed, and estado is returned as it stood at that moment.
  try {
    e.enviar(notas);
  } catch (const std::exception& ex) {
    janela.log().exibirLog(mensagem(ex), CorLog::Vermelho);
  }
  return e.estado;
}

void EnviarEmailTransportadora(edocs::JanelaEdoc& janela,
                               const QList<edocs::NFeSelecionada>& notas) {
  data::Session& s = janela.sessao();
  edocs::LogProgresso& log = janela.log();
  try {
    // Key 15 marks this function's list of invoice ids. It is emptied first, so that ids from an
    // earlier run do not bring their shipments back in. Only invoices with situacao "A" are then
    // added.
    s.exec(QStringLiteral("DELETE FROM zorva.clausula_in WHERE chave = 15"));
    for (const edocs::NFeSelecionada& n : notas)
      if (n.situacao == QLatin1String("A"))
        s.exec(QStringLiteral("INSERT INTO zorva.clausula_in (chave, numero) VALUES (15, $1)"),
               {data::floatValue(n.id_nota_fiscal)});
    // Selects whole shipments: one listed invoice brings in every invoice of its romaneio,
    // selected or not, provided the carrier has enviar_email_transportadora 1. The loop below
    // relies on the order by romaneio, as it takes equal neighbouring rows for one group.
    const data::Result q = s.exec(QStringLiteral(
        "SELECT r.sequencial_romaneio, r.sequencial_transportadora, t.id_auto_texto,"
        "       ns.sequencial_pedido, ns.nota_saida, to_char(n.data_emissao, 'DD/MM/YYYY'),"
        "       n.chave_acesso, n.peso_bruto, n.valor_total, r.placa_veiculo, t.razao_social,"
        "       n.id_nota_fiscal, r.codigo_empresa"
        "  FROM zorva_ven.romaneio r"
        "  JOIN zorva_ven.transportadora t"
        "    ON t.sequencial_transportadora = r.sequencial_transportadora"
        "   AND t.enviar_email_transportadora = 1"
        "  JOIN zorva_mat.nota_saida ns ON ns.sequencial_romaneio = r.sequencial_romaneio"
        "  JOIN zorva_nfe.nota_fiscal n ON n.id_nota_fiscal = ns.id_nota_fiscal"
        " WHERE r.sequencial_romaneio IN ("
        "         SELECT x.sequencial_romaneio FROM zorva_mat.nota_saida x"
        "          WHERE x.id_nota_fiscal IN (SELECT c.numero FROM zorva.clausula_in c"
        "                                      WHERE c.chave = 15))"
        " ORDER BY r.sequencial_romaneio DESC, ns.nota_saida, n.id_nota_fiscal"));
    if (q.rowCount() == 0) return;
    log.exibirLog(QStringLiteral("Enviando e-mail para Transportadora ..."));
    int inicio = 0;
    // Each pass handles the rows from inicio up to, but not including, fim. The row at inicio
    // always matches its own romaneio, so fim moves on by at least one and the loop ends.
    while (inicio < q.rowCount()) {
      const QString romaneio = q.text(inicio, 0);
      const QString transportadora = q.text(inicio, 1);
      int fim = inicio;
      QString lista;
      // At most ten invoices go into one e-mail. A romaneio of 23 rows gives blocks of 10, 10 and
      // 3, and the first two end with "CONTINUE..." because the next row still belongs to it; one
      // of exactly 10 rows gets no such mark.
      while (fim < q.rowCount() && q.text(fim, 0) == romaneio && fim - inicio < 10) {
        lista += QStringLiteral("     Pedido: ") + q.text(fim, 3) + QStringLiteral("\r\n") +
                 QStringLiteral("     Nota: ") + q.text(fim, 4) + QStringLiteral("\r\n") +
                 QStringLiteral("     Data: ") + q.text(fim, 5) + QStringLiteral("\r\n") +
                 QStringLiteral("     Chave de Acesso: ") + q.text(fim, 6) +
                 QStringLiteral("\r\n") + QStringLiteral("     Peso Bruto: ") +
                 numeroTexto(q.text(fim, 7)) + QStringLiteral(" Kg ") + QStringLiteral("\r\n") +
                 QStringLiteral("     Valor Total: R$ ") + numeroTexto(q.text(fim, 8)) +
                 QStringLiteral("\r\n\r\n");
        ++fim;
      }
      if (fim < q.rowCount() && q.text(fim, 0) == romaneio) lista += QStringLiteral("CONTINUE...");
      // The group's own invoice and company.
      const QString chave = q.text(inicio, 11);
      const int empresa = q.text(inicio, 12).toInt();
      // A carrier without a text id binds null, which equals no row in SQL, so it gets the same
      // "não configurado" line as an id that is not found.
      const data::Result a = s.exec(
          QStringLiteral("SELECT assunto, mensagem, id_processo_notificacao FROM zorva.auto_texto"
                         " WHERE id_auto_texto = $1"),
          {data::floatValue(q.isNull(inicio, 2) ? QVariant()
                                                : QVariant(q.text(inicio, 2).toDouble()))});
      // One row per distinct address of the carrier, whatever the address type. The sender and the
      // company name come from the company of the block's first row and are the same in each of
      // them.
      const data::Result d = s.exec(
          QStringLiteral("SELECT DISTINCT e.email_faturamento AS remetente, m.email AS destino,"
                         "       e.razao_social"
                         "  FROM zorva_ven.transportadora t"
                         "  JOIN zorva_ven.entidade_email m ON m.id_entidade = t.id_entidade"
                         "  JOIN zorva_fis.empresa e ON e.codigo_empresa = $1"
                         " WHERE t.sequencial_transportadora = $2 ORDER BY m.email"),
          {data::floatValue(empresa), data::floatValue(transportadora.toDouble())});
      // The text is checked before the addresses, so when both are missing only the text is
      // reported. Either way the loop moves on to the next block.
      if (a.rowCount() == 0) {
        log.exibirLog(QStringLiteral("Texto de E-mail da Transportadora (") + transportadora +
                      QStringLiteral(") não configurado!"));
      } else if (d.rowCount() == 0) {
        log.exibirLog(QStringLiteral("Nenhum e-mail da Transportadora (") + transportadora +
                      QStringLiteral(") configurado!"));
      } else {
        // Reads the company name from the first row of d, which exists because this branch is
        // entered only when d has rows.
        auto preencher = [&](QString t) {
          t = substituir(t, QStringLiteral("<placa_veiculo>"), q.text(inicio, 9));
          t = substituir(t, QStringLiteral("<sequencial_romaneio>"), romaneio);
          t = substituir(t, QStringLiteral("<razao_social_empresa>"), d.text(0, 2));
          t = substituir(t, QStringLiteral("<razao_social_transportadora>"), q.text(inicio, 10));
          return t;
        };
        const QString assunto = preencher(a.text(0, 0));
        // The invoice list goes in last, so its content is not searched for the other markers. It
        // is replaced in the body only, not in the subject.
        const QString texto =
            substituir(preencher(a.text(0, 1)), QStringLiteral("<lista_dados_notas>"), lista);
        bool algum = false;
        for (int i = 0; i < d.rowCount(); ++i) {
          try {
            // Each address has its own transaction, so a failed insert does not undo the
            // notifications already committed for the others.
            data::Transaction tx(s);
            inserirNotificacao(s, a.text(0, 2).toDouble(), d.text(i, 0), d.text(i, 1), assunto,
                               texto, chave, empresa, false);
            tx.commit();
            algum = true;
          } catch (const std::exception&) {
            log.exibirLog(
                QStringLiteral("Erro ao enviar email. Verifique os dados do Remetente e/ou "
                               "Destinatário"));
          }
        }
        // One committed address is enough for this line. It is written per block, so a romaneio of
        // 23 rows can log it three times.
        if (algum)
          log.exibirLog(QStringLiteral("E-mail do Romaneio (") + romaneio +
                        QStringLiteral(") enviado para Transportadora (") + transportadora +
                        QStringLiteral(")."));
      }
      inicio = fim;
    }
    log.exibirLog(QStringLiteral("Envio de email para Transportadora finalizado."));
  } catch (const std::exception& e) {
    // An error outside the insert loop ends the whole run here; notifications committed for
    // earlier blocks stay queued.
    log.exibirLog(edocs::mensagemErro(e), CorLog::Vermelho);
  }
}

}  // namespace expedicao
