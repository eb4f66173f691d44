#include "integrations/rules/webhook/Reclassificacao.h"

#include <memory>

#include "integrations/rules/registro/RegistroIntegracao.h"
#include "integrations/rules/webhook/ConexaoWebhook.h"
#include "integrations/rules/webhook/ConversorDataSet.h"
#include "platform/data/Query.h"
#include "platform/data/Session.h"

namespace webhooks {

namespace {

// The header of each document type: company, date and document, ordered by date.
const char* const kCabecalho =
    "SELECT p.codigo_empresa, CAST(p.data_emissao AS timestamp) AS data,"
    "       'ROM' || p.sequencial_romaneio AS documento"
    "  FROM zorva_ven.pedido p"
    " WHERE :tipo = 'FAT' AND p.sequencial_romaneio = :id_reclassificacao"
    "   AND EXISTS (SELECT 1 FROM zorva_ven.item_pedido i"
    "                 JOIN zorva_ven.conta_corrente_estoque cc"
    "                   ON cc.sequencial_conta_corrente = i.sequencial_conta_corrente_entrada"
    "                  AND cc.operacao = 'E'"
    "                 JOIN zorva_ven.produto pr ON pr.sequencial_produto = cc.sequencial_produto"
    "                 JOIN zorva_mat.material m ON m.codigo_material = pr.codigo_material"
    "                  AND m.codigo_tipo_item_efd IS NOT NULL"
    "                 JOIN zorva_ven.item_pedido_lote l"
    "                   ON l.sequencial_item_pedido = i.sequencial_item_pedido"
    "                WHERE i.sequencial_pedido = p.sequencial_pedido)"
    " ORDER BY data, documento";

// The product pairs: the boxes' product (origin) against the product of the stock entry
// the order item came from (destination), grouped over every order of the load; pairs
// of one product on both sides are no reclassification.
const char* const kItens =
    "SELECT po.codigo_produto AS codigo_produto_origem,"
    "       l.codigo_almoxarifado AS codigo_almoxarifado_origem,"
    "       CAST(' ' AS text) AS id_endereco_origem,"
    "       pd.codigo_produto AS codigo_produto_destino,"
    "       l.codigo_almoxarifado AS codigo_almoxarifado_destino,"
    "       CAST(' ' AS text) AS id_endereco_destino,"
    "       count(*) AS quantidade, sum(l.peso) AS peso"
    "  FROM zorva_ven.pedido p"
    "  JOIN zorva_ven.item_pedido i ON i.sequencial_pedido = p.sequencial_pedido"
    "  JOIN zorva_ven.conta_corrente_estoque cc"
    "    ON cc.sequencial_conta_corrente = i.sequencial_conta_corrente_entrada AND cc.operacao = 'E'"
    "  JOIN zorva_ven.produto pd ON pd.sequencial_produto = cc.sequencial_produto"
    "  JOIN zorva_mat.material m ON m.codigo_material = pd.codigo_material"
    "   AND m.codigo_tipo_item_efd IS NOT NULL"
    "  JOIN zorva_ven.item_pedido_lote l ON l.sequencial_item_pedido = i.sequencial_item_pedido"
    "  JOIN zorva_ven.produto po ON po.sequencial_produto = l.sequencial_produto"
    " WHERE :tipo = 'FAT' AND p.sequencial_romaneio = :id_reclassificacao"
    "   AND po.codigo_produto <> pd.codigo_produto"
    " GROUP BY po.codigo_produto, pd.codigo_produto, l.codigo_almoxarifado"
    " ORDER BY po.codigo_produto, pd.codigo_produto";

void abre(data::Query& q, const char* sql, double id, const QString& tipo) {
  q.setSql(QString::fromLatin1(sql));
  q.paramByName(QStringLiteral("tipo")).setAsString(tipo);
  q.paramByName(QStringLiteral("id_reclassificacao")).setAsFloat(id);
  q.open();
}

}  // namespace

TReclassificacao::TReclassificacao(data::Session& compartilhada, const sys::Clock& relogio,
                                   net::Timeouts timeouts)
    : compartilhada_(compartilhada), relogio_(relogio), timeouts_(timeouts) {}

TReclassificacao::TReclassificacao(data::Session& compartilhada, data::Session& conexaoLog,
                                   const sys::Clock& relogio, net::Timeouts timeouts)
    : compartilhada_(compartilhada), conexaoLog_(&conexaoLog), relogio_(relogio),
      timeouts_(timeouts) {}

QString TReclassificacao::Documento(const QString& AId, const QString& AOperacao,
                                    const QString& ATipo, QString* semItens) {
  bool numero = false;
  double id = AId.trimmed().toDouble(&numero);
  if (!numero) id = 0;
  data::Query cabecalho(compartilhada_);
  abre(cabecalho, kCabecalho, id, ATipo);
  std::optional<ojson> dados = JSONObjectFromDataSet(cabecalho);
  if (!dados) return {};
  data::Query itens(compartilhada_);
  abre(itens, kItens, id, ATipo);
  std::optional<ojson> lista = JSONArrayFromDataSet(itens);
  if (!lista) {
    if (semItens)
      *semItens = QStringLiteral("Não foi encontrado o item para a Reclassificacao informada: ") + AId;
    return {};
  }
  (*dados)["itens"] = *lista;
  // The head keeps the key's text as the number it is written as.
  QString doc = integracoes::RetornaHeadJson(QStringLiteral("Reclassificacao"),
                                             integracoes::RetornaOperacao(AOperacao), AId);
  doc.chop(1);
  doc += QStringLiteral(",\"dados\":") + QString::fromStdString(dados->dump()) + u'}';
  return doc;
}

QString TReclassificacao::Post_Reclassificacao(const QString& AId, const QString& AOperacao,
                                               const QString& ATipo, const QString& AJsonRetorno) {
  try {
    std::unique_ptr<TConexao> conexao =
        conexaoLog_ ? std::make_unique<TConexao>(compartilhada_, *conexaoLog_, relogio_, timeouts_)
                    : std::make_unique<TConexao>(compartilhada_, relogio_, timeouts_);
    const QString api = QLatin1String(kApiWebhooks);
    const QString recurso = QLatin1String(kRecursoReclassificacao);
    if (!conexao->RecursoHabilitado(api, recurso)) return QStringLiteral("OK");
    QString semItens;
    const QString doc = Documento(AId, AOperacao, ATipo, &semItens);
    if (!semItens.isEmpty()) return semItens;
    if (doc.isEmpty()) return QStringLiteral("OK");
    const QString servico = conexao->RetornaNomeServico(api, recurso);
    int status = 0;
    return conexao->RequestJson(api, QStringLiteral("I"), servico, AId, doc, status, AOperacao,
                                AJsonRetorno);
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  }
}

}  // namespace webhooks
