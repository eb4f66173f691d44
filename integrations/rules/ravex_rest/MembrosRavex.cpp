/*
 * Registers customers, products, orders, vehicles and invoiced trips with Ravex over REST and
 * writes the ids it answers with back into the database rows. Each sending or locating member
 * fills a DescritorMembro with an address, a body and callbacks, and hands it to ChamaRecurso.
 * Three walks, EnviaPedido, EnviaCarga and EnviaViagem, decide which members to call and in what
 * order. They pass data to the members through the current rows (the Q_ fields) and the keys in
 * EstadoViagem, so both must be set before a call. A stored id marks a record as already sent, and
 * the walks read the rows again after a step so that the next one finds the new ids.
 */
#include "integrations/rules/ravex_rest/MembrosRavex.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "integrations/rules/monitoramento/ChamadaRecurso.h"
#include "integrations/rules/monitoramento/FormatosViagem.h"
#include "integrations/rules/monitoramento/OperacoesViagem.h"
#include "platform/data/Session.h"
#include "platform/widgets/SilentAbort.h"

namespace integracoes::ravex_rest {

using ojson = nlohmann::ordered_json;

namespace {

// Gives UTF-8, the encoding the JSON library needs: its dump() throws on strings that are not
// valid UTF-8.
std::string t(const QString& s) { return s.toStdString(); }
// Compact JSON in one line. The type is ordered_json, so the fields leave in the order in which
// the members assign them, not sorted by name.
QString texto(const ojson& o) { return QString::fromStdString(o.dump()); }
// Row texts carry a decimal comma, so "12,5" has to leave as "12.5" where a body wants a point.
// Text without a comma has nothing to replace.
QString ponto(const QString& s) { return PrimeiraVirgulaPorPonto(s); }
// A stored date-time as the provider reads it; empty for none.
QString iso(const QDateTime& d) { return d.isValid() ? DataIsoZ(d) : QString(); }
// The new id as most members here read it, from the answer's "data" field. The change of a
// reference point and the carrier lookup use id() instead, because they read another field.
QString dado(const QString& resposta) {
  return getCamposJsonString(resposta, QStringLiteral("data"));
}
QString id(const QString& resposta) { return getCamposJsonString(resposta, QStringLiteral("id")); }

const QString kVerifique = QStringLiteral(", verifique no console de integração");
const QString kVerique = QStringLiteral(", verique no console de integração");

// Fills what the members have in common; the caller then adds the address, body, callbacks and log
// texts that it needs. The last argument sets how the member gives up: Aborta for the customer and
// vehicle registrations, Falso for products, orders, invoices and items, whose callers test the
// result, and FalsoComErro for the trip and its deliveries.
DescritorMembro descritor(const char* palavra, const QString& linha, const char* metodo,
                          const QString& pendente, const QString& falhaAntes,
                          const QString& falhaDepois, Desistencia desistencia) {
  DescritorMembro m;
  m.palavra = QString::fromUtf8(palavra);
  m.linhaInicial = linha;
  m.metodo = metodo;
  m.sucesso = &SucessoRavex;
  m.pendente = pendente;
  m.falhaAntes = falhaAntes;
  m.falhaDepois = falhaDepois;
  m.desistencia = desistencia;
  // Without credentials or resource every registration aborts.
  m.desistenciaConfiguracao = Desistencia::Aborta;
  return m;
}

// An id written back into its row (an empty id is stored as null).
void guarda(ClienteMonitoramento& c, const char* sql, const QString& valor, double chave) {
  // The statement must take the id as $1 and the row's key as $2. Keys travel as double, which
  // holds whole numbers exactly up to 2^53.
  c.sessao().exec(QString::fromUtf8(sql), {{valor}, {chave}});
}

}  // namespace

// Keeps references, not copies: both objects must outlive this one and stay where they are in
// memory.
MembrosRavex::MembrosRavex(ClienteMonitoramento& cliente, OperacoesViagem& ops)
    : c_(cliente), ops_(ops) {}

// Calls a sibling through the table filled by InstalaMembros instead of directly, and the
// installed closure then receives the resource as ARecurso. The two names may differ: the member
// enviarEntrega goes with the resource enviarEntregas, and enviarVeiculoRavex with enviarVeiculo.
bool MembrosRavex::chama(const char* membro, const char* recurso, double AIdAPI) {
  return ops_.chama(QString::fromUtf8(membro), QString::fromUtf8(recurso), AIdAPI);
}

// The calling window may be absent; the description is then empty text and not a failure.
QString MembrosRavex::descricaoTipoCliente() const {
  return ops_.chamadora ? ops_.chamadora->descricao_tipo_cliente.toString() : QString();
}

QString MembrosRavex::idEmpresaRavex() const {
  return ops_.parametros().id_empresa_ravex.toString();
}

// ---- the order window's registrations ------------------------------------------------

bool MembrosRavex::enviarGrupoReferencia(double AIdAPI, const QString& ARecurso) {
  // A reference to the client's shared state, not a snapshot. The callbacks read its keys when
  // they run, so a key must keep its value until the answer has been stored.
  EstadoViagem& e = c_.estado();
  DescritorMembro m =
      descritor("enviarGrupoReferencia", QStringLiteral("Enviando Tipo de Cliente..."), "POST",
                QStringLiteral("Envio de Grupo de Referência Pendente"),
                QStringLiteral("Atenção! Falha no Envio do Grupo de Referência - "), kVerifique,
                Desistencia::Aborta);
  // The name comes from the calling window, not from the customer row that openQuerys read.
  m.corpo = [this] { return texto(ojson{{"nome", t(descricaoTipoCliente())}}); };
  m.grava = [this, &e](const QString& r) {
    // The key is vSequencialTipoCliente, which openQuerys sets from the customer row under
    // "EnviaPedidoRavex"; that has to run before this member is called.
    guarda(c_,
           "UPDATE zorva_fin.tipo_cliente SET id_integracao_ravex = $1 WHERE "
           "sequencial_tipo_cliente = $2",
           dado(r), e.vSequencialTipoCliente);
  };
  m.linhaSucesso = QStringLiteral("Tipo de Cliente enviado com sucesso...");
  m.identificadorLog = QStringLiteral("Confirmação de Envio do Grupo de Referência Concluído");
  const QString chave = Q_ValidaClienteRavex[QStringLiteral("tipo_cliente_integracao_ravex")];
  m.chaveLog = [chave] { return chave; };
  return ChamaRecurso(c_, m, AIdAPI, ARecurso);
}

namespace {

// The reference point of the order's customer. The provider's account reads a person
// type of "F" for every customer and the e-mail as the contact.
QString corpoPontoReferencia(const Linha& p) {
  // Shared by the sending and the changing member, so a field added here goes out in both the POST
  // and the PUT.
  ojson o = ojson::object();
  // Column names are looked up in lower case, so "grupoReferenciaId" finds gruporeferenciaid. A
  // name the query does not return gives empty text without an error, so a renamed column shows up
  // only as an empty field in the body.
  o["codigo"] = t(p["codigo_cliente"]);
  o["tipoPessoa"] = "F";
  o["cnPjCpf"] = t(p["cgc"]);
  o["numeroIdentificacao"] = t(p["inscricao_estadual"]);
  o["nome"] = t(p["razao_social"]);
  o["telefone"] = t(p["telefone"]);
  o["email"] = t(p["e_mail"]);
  o["contato"] = t(p["e_mail"]);
  o["endereco"] = t(p["endereco"]);
  o["complemento"] = "";
  o["bairro"] = t(p["bairro"]);
  o["cep"] = t(p["cep"]);
  o["latitude"] = "0";
  o["longitude"] = "0";
  // EnviaPedido reads Q_Pedido again after registering the customer type and before calling this,
  // so that the group field is taken from a fresh row.
  o["grupoReferenciaId"] = t(p["grupoReferenciaId"]);
  return texto(o);
}

}  // namespace

bool MembrosRavex::enviarPontoReferencia(double AIdAPI, const QString& ARecurso) {
  EstadoViagem& e = c_.estado();
  DescritorMembro m =
      descritor("enviarPontoReferencia", QStringLiteral("Enviando Ponto de Referencia..."), "POST",
                QStringLiteral("Envio de Ponto de Referência Pendente"),
                QStringLiteral("Atenção! Falha no Envio do Ponto de Referência - "), kVerifique,
                Desistencia::Aborta);
  m.corpo = [this] { return corpoPontoReferencia(Q_Pedido); };
  // The two callbacks below are separate closures with their own captures. The shared string lets
  // chaveLog report the id that grava took from the answer; until grava has run it is empty.
  auto chave = std::make_shared<QString>();
  m.grava = [this, &e, chave](const QString& r) {
    *chave = dado(r);
    guarda(c_, "UPDATE zorva_fin.cliente SET id_integracao_ravex = $1 WHERE codigo_cliente = $2",
           *chave, e.vCodigoCliente);
  };
  m.linhaSucesso = QStringLiteral("Ponto de Referência enviado com sucesso...");
  m.identificadorLog = QStringLiteral("Envio de Ponto de Referência Concluído");
  m.chaveLog = [chave] { return *chave; };
  return ChamaRecurso(c_, m, AIdAPI, ARecurso);
}

bool MembrosRavex::alterarPontoReferencia(double AIdAPI, const QString& ARecurso) {
  EstadoViagem& e = c_.estado();
  DescritorMembro m =
      descritor("AlterarPontoReferencia", QStringLiteral("Alterando Ponto de Referência..."), "PUT",
                ComoNumero(e.vSequencialRomaneio),
                QStringLiteral("Atenção! Falha na Alteração do Ponto de Referência - "), QString(),
                Desistencia::Aborta);
  // Copied before the call, so the address does not depend on what happens to Q_Pedido later. The
  // id becomes the last part of the resource's address.
  const QString ponto = Q_Pedido[QStringLiteral("pontoReferenciaId")];
  m.endereco = [ponto](const QString& r) { return r + ValorUrl(ponto); };
  m.corpo = [this] { return corpoPontoReferencia(Q_Pedido); };
  // Shared between grava and chaveLog as in enviarPontoReferencia. Here the id comes from the
  // answer's "id" field, and it is written over the one the customer already has.
  auto chave = std::make_shared<QString>();
  m.grava = [this, &e, chave](const QString& r) {
    *chave = id(r);
    guarda(c_, "UPDATE zorva_fin.cliente SET id_integracao_ravex = $1 WHERE codigo_cliente = $2",
           *chave, e.vCodigoCliente);
  };
  m.linhaSucesso = QStringLiteral("Ponto de Referência alterado com sucesso...");
  m.identificadorLog = QStringLiteral("Update de Ponto de Referência Concluído");
  m.chaveLog = [chave] { return *chave; };
  return ChamaRecurso(c_, m, AIdAPI, ARecurso);
}

bool MembrosRavex::enviarProdutos(double AIdAPI, const QString& ARecurso) {
  EstadoViagem& e = c_.estado();
  // Fixed as text now, because the log lines and the log key must name this product even if the
  // state moves on to another one.
  const QString produto = ComoNumero(e.vSequencialProduto);
  DescritorMembro m = descritor("enviarProdutos", QStringLiteral("Enviando Produto: ") + produto,
                                "POST", QStringLiteral("Envio de Produto Pendente"),
                                QStringLiteral("Atenção! Falha no Envio do Produto - "), kVerifique,
                                Desistencia::Falso);
  m.corpo = [this] {
    // Reads the current item when the body is built; EnviaPedido puts the item into Q_ItemPedido
    // just before the call.
    const Linha& i = Q_ItemPedido;
    ojson o = ojson::object();
    o["codigo"] = t(i["codigo_produto"]);
    o["descricao"] = t(i["descricao"]);
    o["unidade"] = t(i["unidade_medida_indea"]);
    o["pesoLiquido"] = t(i["peso_liquido"]);
    o["pesoBruto"] = t(i["peso_bruto"]);
    return texto(o);
  };
  // Stores the id on the product, not on the item. EnviaPedido relies on that to skip a second
  // item with the same product.
  m.grava = [this, &e](const QString& r) {
    guarda(c_,
           "UPDATE zorva_ven.produto SET id_integracao_ravex = $1 WHERE sequencial_produto = $2",
           dado(r), e.vSequencialProduto);
  };
  m.linhaSucesso = QStringLiteral("Produto: ") + produto + QStringLiteral(" enviado com sucesso!");
  m.identificadorLog = QStringLiteral("Envio de Produto Concluído");
  m.chaveLog = [produto] { return produto; };
  return ChamaRecurso(c_, m, AIdAPI, ARecurso);
}

bool MembrosRavex::enviarPedido(double AIdAPI, const QString& ARecurso) {
  EstadoViagem& e = c_.estado();
  DescritorMembro m = descritor("enviarPedido", QStringLiteral("Enviando Pedido"), "POST",
                                QStringLiteral("Envio de Pedido Pendente"),
                                QStringLiteral("Atenção! Falha no Envio do Pedido - "), kVerique,
                                Desistencia::Falso);
  // The provider takes the weight of the order's first product (by code) as both its
  // gross and net weight.
  const QList<Linha> pesos = Peso(c_.sessao(), e.vCodigoEmpresa, e.vSequencialPedido);
  // An order without weight rows sends empty text for both weights. With product 10 at "5,5" and
  // product 20 at "7", both fields carry "5,5": the weights are not added up.
  const QString peso = pesos.isEmpty() ? QString() : pesos.first()[QStringLiteral("peso_bruto")];
  // The dates are converted before the body is built; a null date becomes empty text, since iso()
  // returns nothing for an invalid one.
  const QString entrega = iso(Q_Pedido.data(QStringLiteral("data_entrega")));
  const QString emissao = iso(Q_Pedido.data(QStringLiteral("data_emissao")));
  m.corpo = [this, peso, entrega, emissao] {
    const Linha& p = Q_Pedido;
    ojson o = ojson::object();
    o["numero"] = t(p["sequencial_pedido"]);
    o["estimativaEntrega"] = t(entrega);
    o["dataPedido"] = t(emissao);
    o["pesoBruto"] = t(peso);
    o["pesoLiquido"] = t(peso);
    o["valorPedido"] = t(p["valor"]);
    o["observacoes"] = t(p["observacao"]);
    o["unidadeId"] = t(idEmpresaRavex());
    // EnviaPedido runs openQuerys after registering the customer and again just before this
    // member, so the reference point's id is read after it was stored.
    o["pontoReferenciaId"] = t(p["pontoReferenciaId"]);
    return texto(o);
  };
  auto chave = std::make_shared<QString>();
  m.grava = [this, &e, chave](const QString& r) {
    *chave = dado(r);
    guarda(c_, "UPDATE zorva_ven.pedido SET id_integracao_ravex = $1 WHERE sequencial_pedido = $2",
           *chave, e.vSequencialPedido);
  };
  // No success line is set here. EnviaPedido writes its own line at the end, once the items have
  // gone through and the order is marked.
  m.identificadorLog = QStringLiteral("Confirmação de Envio do Pedido Concluído");
  m.chaveLog = [chave] { return *chave; };
  return ChamaRecurso(c_, m, AIdAPI, ARecurso);
}

bool MembrosRavex::enviarItensPedido(double AIdAPI, const QString& ARecurso) {
  EstadoViagem& e = c_.estado();
  const QString item = ComoNumero(e.vSequencialItemPedido);
  DescritorMembro m = descritor("enviarItensPedido", QStringLiteral("Enviando Item: ") + item,
                                "POST", QStringLiteral("Envio de Itens do Pedido Pendente"),
                                QStringLiteral("Atenção! Falha no Envio de Itens do Pedido - "),
                                kVerifique, Desistencia::Falso);
  // The order's Ravex id replaces :id_pedido in the address. EnviaPedido reads the items again
  // after sending the order; an item row read earlier would still have this column empty for a new
  // order.
  const QString pedido = Q_ItemPedido[QStringLiteral("ped_integracao_ravex")];
  m.endereco = [pedido](const QString& r) {
    return TrocaMarcador(r, QStringLiteral(":id_pedido"), pedido);
  };
  m.corpo = [this] {
    const Linha& i = Q_ItemPedido;
    ojson o = ojson::object();
    o["quantidade"] = t(i["quantidade"]);
    o["valorUnitario"] = t(ponto(i["valor_unitario"]));
    // The product's Ravex id, likewise from the item row read after the products were registered.
    o["produtoId"] = t(i["prod_integracao_ravex"]);
    return texto(o);
  };
  m.grava = [this, &e](const QString& r) {
    guarda(c_,
           "UPDATE zorva_ven.item_pedido SET id_integracao_ravex = $1 WHERE sequencial_item_pedido "
           "= $2",
           dado(r), e.vSequencialItemPedido);
  };
  // A refusal ends the items quietly: no line, the failure fields untouched.
  m.recusa = [](int, const QString&) { return false; };
  m.linhaSucesso =
      QStringLiteral("Itens do Pedido: ") + item + QStringLiteral(" enviado com sucesso...");
  m.identificadorLog = QStringLiteral("Confirmação de Envio de Itens do Pedido Concluído");
  m.chaveLog = [item] { return item; };
  return ChamaRecurso(c_, m, AIdAPI, ARecurso);
}

bool MembrosRavex::enviarTipoVeiculo(double AIdAPI, const QString& ARecurso) {
  DescritorMembro m = descritor("enviarTipoVeiculo", QStringLiteral("Enviando Tipo Veículo..."),
                                "POST", QStringLiteral("Envio de Tipo Veículo Pendente"),
                                QStringLiteral("Atenção! Falha no Envio do Tipo Veículo - "),
                                kVerifique, Desistencia::Aborta);
  // "peso" carries the type's capacity in cubic metres and "cubagem" in kilograms.
  m.corpo = [this] {
    const Linha& v = Q_TipoVeiculo;
    ojson o = ojson::object();
    o["nome"] = t(v["nome"]);
    o["peso"] = t(v["peso"]);
    o["cubagem"] = t(v["cubagem"]);
    o["tara"] = t(v["tara"]);
    o["descricao"] = "";
    o["ehCavalo"] = false;
    return texto(o);
  };
  // The type's code is copied as text from the row and serves twice: converted to a number as the
  // key of the UPDATE, and as it stands for the log.
  const QString tipo = Q_TipoVeiculo[QStringLiteral("codigo_tipo")];
  m.grava = [this, tipo](const QString& r) {
    guarda(c_,
           "UPDATE zorva_fro.tipo_frota SET id_integracao_ravex = $1 WHERE codigo_tipo_frota = $2",
           dado(r), tipo.toDouble());
  };
  m.linhaSucesso = QStringLiteral("Tipo Veículo enviado com sucesso...");
  m.identificadorLog = QStringLiteral("Envio de Tipo Veículo Concluído");
  m.chaveLog = [tipo] { return tipo; };
  return ChamaRecurso(c_, m, AIdAPI, ARecurso);
}

bool MembrosRavex::localizarTransportadora(double AIdAPI, const QString& ARecurso) {
  EstadoViagem& e = c_.estado();
  DescritorMembro m =
      descritor("localizarTransportadora", QStringLiteral("Localizando Transportadora..."), "GET",
                QStringLiteral("Consulta de Transportadora Pendente"),
                QStringLiteral("Atenção! Falha na Consulta da Transportadora - "), kVerifique,
                Desistencia::Aborta);
  // The owner's document becomes the last part of the address. EnviaCarga calls this member only
  // when the column is not null, because an empty document would leave the address without a
  // search value.
  const QString documento = Q_TipoVeiculo[QStringLiteral("cnpj_cpf")];
  m.endereco = [documento](const QString& r) { return r + ValorUrl(documento); };
  // The document comes from Q_TipoVeiculo but the owner's key from Q_Veiculo, so both rows must be
  // loaded for the same equipment before the call.
  const QString proprietario = Q_Veiculo[QStringLiteral("codigo_proprietario")];
  m.grava = [this, &e, proprietario](const QString& r) {
    guarda(
        c_,
        "UPDATE zorva_fro.proprietario SET id_integracao_ravex = $1 WHERE codigo_proprietario = $2",
        id(r), proprietario.toDouble());
    // Set after the id is stored, so that true means the carrier was found and its id written.
    // EnviaCarga reads the flag after the call.
    e.vExisteTransportadora = true;
  };
  // Not found (a 404 among them): the carrier is not registered there.
  m.recusa = [&e](int, const QString&) {
    // The answer is recorded in the flag and the callback returns true, unlike the one of
    // enviarItensPedido: a carrier that is not found does not stop the vehicle from being sent.
    e.vExisteTransportadora = false;
    return true;
  };
  m.linhaSucesso = QStringLiteral("Atualização Transportadora enviado com sucesso...");
  m.identificadorDe = &id;
  m.chaveLog = [proprietario] { return proprietario; };
  return ChamaRecurso(c_, m, AIdAPI, ARecurso);
}

// The descriptor's word is "enviarVeiculo", while the member is installed and called as
// "enviarVeiculoRavex". Renaming one does not rename the other, and chama() depends on the
// installed name.
bool MembrosRavex::enviarVeiculoRavex(double AIdAPI, const QString& ARecurso) {
  DescritorMembro m = descritor("enviarVeiculo", QStringLiteral("Enviando Veículo"), "POST",
                                QStringLiteral("Envio de Veículo Pendente"),
                                QStringLiteral("Atenção! Falha no Envio do Veículo - "), kVerifique,
                                Desistencia::Aborta);
  m.corpo = [this] {
    const Linha& v = Q_Veiculo;
    ojson o = ojson::object();
    // The carrier and type ids come from Q_Veiculo, which EnviaCarga reads a second time after
    // those two registrations. With the first reading, a carrier or type registered in the same
    // run would be missing here.
    o["transportadoraId"] = t(v["transportadorid"]);
    o["tipoVeiculoId"] = t(v["tipoVeiculoId"]);
    o["frota"] = t(v["frota"]);
    o["placa"] = t(v["placa"]);
    // Weight and tare go with a decimal point; cubagem keeps the text of the column.
    o["peso"] = t(ponto(v["peso"]));
    o["cubagem"] = t(v["cubagem"]);
    o["tara"] = t(ponto(v["tara"]));
    o["eixos"] = t(v["tipo_rodado"]);
    o["spot"] = false;
    o["estrangeiro"] = false;
    return texto(o);
  };
  // Copied before the call: the same text is the key of the UPDATE, once converted, and the key in
  // the log.
  const QString equipamento = Q_Veiculo[QStringLiteral("codigo_equipamento")];
  m.grava = [this, equipamento](const QString& r) {
    guarda(c_, "UPDATE zorva_fro.equipamento SET id_integracao_ravex = $1 WHERE codigo = $2",
           dado(r), equipamento.toDouble());
  };
  m.linhaSucesso = QStringLiteral("Veículo enviado com sucesso...");
  m.identificadorDe = &dado;
  m.chaveLog = [equipamento] { return equipamento; };
  return ChamaRecurso(c_, m, AIdAPI, ARecurso);
}

bool MembrosRavex::alterarVeiculoRavex(double AIdAPI, const QString& ARecurso) {
  DescritorMembro m = descritor("alterarVeiculo", QStringLiteral("Enviando Atualização Veículo..."),
                                "PUT", QStringLiteral("Atualização de Veículo Pendente"),
                                QStringLiteral("Atenção! Falha na Atualização do Veículo - "),
                                kVerifique, Desistencia::Aborta);
  // The vehicle's current Ravex id ends the address of the PUT, so the vehicle must already have
  // one. The answer's "data" is then stored over it.
  const QString dono = Q_Veiculo[QStringLiteral("id_integracao_ravex")];
  m.endereco = [dono](const QString& r) { return r + ValorUrl(dono); };
  // The update names the vehicle's carrier (its Ravex id) first.
  m.corpo = [this] {
    const Linha& v = Q_Veiculo;
    ojson o = ojson::object();
    o["transportadoraId"] = t(v["transportadorid"]);
    o["frota"] = t(v["frota"]);
    o["peso"] = t(v["peso"]);
    o["cubagem"] = t(v["cubagem"]);
    o["tara"] = t(v["tara"]);
    o["spot"] = true;
    return texto(o);
  };
  const QString equipamento = Q_Veiculo[QStringLiteral("codigo_equipamento")];
  m.grava = [this, equipamento](const QString& r) {
    guarda(c_, "UPDATE zorva_fro.equipamento SET id_integracao_ravex = $1 WHERE codigo = $2",
           dado(r), equipamento.toDouble());
  };
  m.linhaSucesso = QStringLiteral("Veículo enviado com sucesso...");
  m.identificadorDe = &dado;
  m.chaveLog = [equipamento] { return equipamento; };
  return ChamaRecurso(c_, m, AIdAPI, ARecurso);
}

// ---- the invoiced manifest ------------------------------------------------------------

namespace {

// The trip members report their failures through the result and vErro, also when the
// resource is missing.
DescritorMembro descritorViagem(const char* palavra, const QString& linha, const char* metodo,
                                const QString& pendente, const QString& falhaAntes,
                                const QString& falhaDepois) {
  // descritor() sets desistenciaConfiguracao to Aborta, so the override has to come after the
  // call. With it, a missing resource reaches EnviaViagem as false and not as an abort.
  DescritorMembro m = descritor(palavra, linha, metodo, pendente, falhaAntes, falhaDepois,
                                Desistencia::FalsoComErro);
  m.desistenciaConfiguracao = Desistencia::FalsoComErro;
  return m;
}

}  // namespace

bool MembrosRavex::localizarViagemFaturadaIdentificador(double AIdAPI, const QString& ARecurso) {
  DescritorMembro m = descritorViagem(
      "localizarViagemFaturadaIdentificador", QStringLiteral("Localizando Viagem Faturada"), "GET",
      QStringLiteral("Localiza Viagem Faturada Pendente"),
      QStringLiteral("Atenção! Falha no Localiza Viagem Faturada - "), kVerifique);
  // The manifest's own identifier is what the trip is looked up by, and enviarViagemFaturada sends
  // the same column as "identificador".
  const QString identificador = Q_ViagemFaturada[QStringLiteral("identificador")];
  m.endereco = [identificador](const QString& r) { return r + ValorUrl(identificador); };
  // A trip that is not found is a normal answer before the first send: it is logged and reported
  // as true. Nothing is stored either way; EnviaViagem chooses whether to send by the id in the
  // manifest's row.
  m.recusa = [this](int, const QString&) {
    c_.exibirLog(QStringLiteral("Viagem Faturada não encontrada"), CorLog::Destaque);
    return true;
  };
  m.linhaSucesso = QStringLiteral("Viagem Faturada encontrada");
  m.identificadorLog = QStringLiteral("Localiza Viagem Faturada");
  m.chaveLog = [identificador] { return identificador; };
  return ChamaRecurso(c_, m, AIdAPI, ARecurso);
}

bool MembrosRavex::enviarViagemFaturada(double AIdAPI, const QString& ARecurso) {
  EstadoViagem& e = c_.estado();
  DescritorMembro m =
      descritorViagem("enviarViagemFaturada", QStringLiteral("Enviando Viagem Faturada"), "POST",
                      QStringLiteral("Envio de Viagem Faturada Pendente"),
                      QStringLiteral("Atenção! Falha no Envio de Viagem Faturada - "), kVerique);
  // The trip is expected from now (the server's clock) to a day later.
  const QDateTime agora =
      c_.sessao().exec(QStringLiteral("SELECT sysdate()")).value(0, 0).toDateTime();
  // Both limits are computed once, before the body is built, from the same reading of the clock,
  // so they are exactly one calendar day apart: 10:00 today gives 10:00 tomorrow.
  const QString inicio = iso(agora);
  const QString fim = iso(agora.addDays(1));
  m.corpo = [this, inicio, fim] {
    const Linha& v = Q_ViagemFaturada;
    ojson o = ojson::object();
    o["identificador"] = t(v["identificador"]);
    o["estimativaInicio"] = t(inicio);
    o["estimativaFim"] = t(fim);
    o["temperaturaMinima"] = t(v["temperaturaminima"]);
    o["temperaturaMaxima"] = t(v["temperaturamaxima"]);
    o["produto"] = "";
    o["observacoes"] = "";
    o["tipo"] = t(v["tipo"]);
    // The weights and the value go with a decimal point; the other columns go as the row has them.
    o["pesoBrutoTotal"] = t(ponto(v["pesobrutototal"]));
    o["pesoLiquidoTotal"] = t(ponto(v["pesoliquidototal"]));
    o["valor"] = t(ponto(v["valor"]));
    o["numeroOrdemCarregamento"] = "";
    o["kmEstimado"] = t(v["kmestimado"]);
    o["quantidadeCaixas"] = t(v["quantidadecaixas"]);
    o["possuiOrdemEspecial"] = false;
    o["divisaoEmpresarial"] = t(v["divisaoempresarial"]);
    o["computarIndicador"] = true;
    o["origemId"] = t(v["origemid"]);
    o["destinoId"] = t(v["destinoid"]);
    o["tabelaFreteId"] = t(v["tabelafreteid"]);
    o["motoristaId"] = t(v["motoristaid"]);
    o["embarcadorId"] = t(v["id_embarcador_ravex"]);
    o["unidadeId"] = t(v["unidadeid"]);
    o["cooperativaId"] = t(v["cooperativaid"]);
    o["transportadoraId"] = t(v["transportadoraid"]);
    o["veiculoId"] = t(v["veiculoid"]);
    o["viagemPlanejadaId"] = t(v["viagemplanejadaid"]);
    o["projetoId"] = t(v["projetoid"]);
    return texto(o);
  };
  // The trip's id goes into the manifest's row. The deliveries need it in their address, which is
  // why EnviaViagem reads the queries again after this member.
  m.grava = [this, &e](const QString& r) {
    guarda(
        c_,
        "UPDATE zorva_ven.romaneio SET id_viagem_monitoramento = $1 WHERE sequencial_romaneio = $2",
        dado(r), e.vSequencialRomaneio);
  };
  // A refusal is reported through vErro while the callback returns true. EnviaViagem therefore has
  // to test vErro as well as the result.
  m.recusa = [this, &e](int, const QString& resposta) {
    c_.exibirLog(resposta, CorLog::Vermelho);
    e.vErro = true;
    return true;
  };
  m.linhaSucesso = QStringLiteral("Viagem Faturada enviada com sucesso");
  m.identificadorLog = QStringLiteral("Confirmação de Envio de Viagem Faturada Concluído");
  m.chaveLog = [] { return QString(); };
  return ChamaRecurso(c_, m, AIdAPI, ARecurso);
}

bool MembrosRavex::localizarEntrega(double AIdAPI, const QString& ARecurso) {
  DescritorMembro m = descritorViagem(
      "localizarEntrega", QString(), "GET", QStringLiteral("Localiza Entrega Pendente"),
      QStringLiteral("Atenção! Falha no Localiza Entrega - "), kVerifique);
  // Taken from the trip's row when the member is called, so that row must have been read after the
  // trip's id was stored.
  const QString viagem = Q_ViagemFaturada[QStringLiteral("id_monitoramento")];
  const QString cliente = Q_Entrega[QStringLiteral("pontoreferenciaid")];
  m.endereco = [viagem, cliente](const QString& r) {
    // Two markers are filled in turn: the trip's id, then the customer's reference point. The
    // second marker's name speaks of an order, but its value is the column pontoreferenciaid of
    // the current delivery.
    return TrocaMarcador(TrocaMarcador(r, QStringLiteral(":id_viagem_monitoramento"), viagem),
                         QStringLiteral(":id_integracao_ravex_pedido"), cliente);
  };
  // Not finding the delivery is no error: vErro stays as it is and EnviaViagem goes on to decide
  // by the id stored for the order.
  m.recusa = [this](int, const QString&) {
    c_.exibirLog(QStringLiteral("Entrega não encontrada"), CorLog::Destaque);
    return true;
  };
  m.linhaSucesso = QStringLiteral("Entrega encontrada");
  m.identificadorLog = QStringLiteral("Localiza Entrega");
  const QString identificador = Q_ViagemFaturada[QStringLiteral("identificador")];
  m.chaveLog = [identificador] { return identificador; };
  return ChamaRecurso(c_, m, AIdAPI, ARecurso);
}

bool MembrosRavex::enviarEntrega(double AIdAPI, const QString& ARecurso) {
  EstadoViagem& e = c_.estado();
  DescritorMembro m = descritorViagem(
      "enviarEntrega", QString(), "POST", QStringLiteral("Envio de Entrega Pendente"),
      QStringLiteral("Atenção! Falha no Envio de Entrega - "), kVerique);
  const QString viagem = Q_ViagemFaturada[QStringLiteral("id_monitoramento")];
  // Only the trip goes into the address; the delivery itself is described by the body.
  m.endereco = [viagem](const QString& r) {
    return TrocaMarcador(r, QStringLiteral(":id_viagem_monitoramento"), viagem);
  };
  m.corpo = [this] {
    const Linha& d = Q_Entrega;
    ojson o = ojson::object();
    o["sequencia"] = t(d["sequencia"]);
    o["quantidadeEstimadaNotasFiscais"] = t(d["quantidadeestimadanotasfiscais"]);
    o["latitude"] = t(d["latitude"]);
    o["longitude"] = t(d["longitude"]);
    // nullptr becomes a JSON null, which differs from the empty string that a null column produces
    // through t().
    o["dataEstimadaInicioEntrega"] = nullptr;
    o["dataEstimadaFimEntrega"] = nullptr;
    o["pesoBruto"] = t(ponto(d["peso_bruto"]));
    o["pesoLiquido"] = t(ponto(d["peso_liquido"]));
    o["cubagem"] = 0;
    o["tipoCliente"] = t(d["tipocliente"]);
    o["cidade"] = t(d["cidade"]);
    o["bairro"] = t(d["bairro"]);
    o["pontoReferenciaId"] = t(d["pontoreferenciaid"]);
    o["agendamentoDataHora"] = nullptr;
    return texto(o);
  };
  m.grava = [this, &e](const QString& r) {
    // There is one delivery per order, so the delivery's id is kept in the order's row. The key is
    // vSequencialPedido, which EnviaViagem sets for each delivery before the call.
    guarda(c_,
           "UPDATE zorva_ven.pedido SET id_entrega_monitoramento = $1 WHERE sequencial_pedido = $2",
           dado(r), e.vSequencialPedido);
  };
  // As with the trip, the refusal is logged in red and kept in vErro. EnviaViagem then sends no
  // further deliveries and stops before the invoices.
  m.recusa = [this, &e](int, const QString& resposta) {
    c_.exibirLog(resposta, CorLog::Vermelho);
    e.vErro = true;
    return true;
  };
  m.linhaSucesso = QStringLiteral("Entrega enviada com sucesso");
  m.identificadorLog = QStringLiteral("Confirmação de Envio de Entrega Concluído");
  const QString pedido = ComoNumero(e.vSequencialPedido);
  m.chaveLog = [pedido] { return pedido; };
  return ChamaRecurso(c_, m, AIdAPI, ARecurso);
}

namespace {

// The invoice's Ravex id as stored now.
QString idNota(ClienteMonitoramento& c, double nota) {
  // Reads the table and not Q_NotaFiscal, because that row was copied before the invoice was sent
  // and does not have the new id. An invoice without a row gives empty text.
  const data::Result r =
      c.sessao().exec(QStringLiteral("SELECT id_integracao_monitoramento FROM "
                                     "zorva_nfe.nota_fiscal WHERE id_nota_fiscal = $1"),
                      {{nota}});
  return r.rowCount() ? r.text(0, 0) : QString();
}

// Names an invoice in the log, for example "Nota Fiscal Documento: 123 Série: 1".
QString textoNota(const Linha& n) {
  return QStringLiteral("Nota Fiscal Documento: ") + n[QStringLiteral("numero")] +
         QStringLiteral(" Série: ") + n[QStringLiteral("serie")];
}

}  // namespace

bool MembrosRavex::enviarNotasFiscais(double AIdAPI, const QString& ARecurso) {
  EstadoViagem& e = c_.estado();
  // Uses descritor() and not descritorViagem(), so giving up is a plain false, while a missing
  // resource aborts.
  DescritorMembro m = descritor(
      "enviarNotasFiscais", QString(), "POST", QStringLiteral("Envio de Notas Fiscais Pendente"),
      QStringLiteral("Atenção! Falha no Envio de Notas Fiscais - "), kVerique, Desistencia::Falso);
  // A copy, captured by value below: the address and the body stay with this invoice whatever is
  // later assigned to Q_NotaFiscal.
  const Linha nota = Q_NotaFiscal;
  m.endereco = [nota](const QString& r) {
    // The delivery marker is filled from the column numeropedido, the same one the body sends as
    // "numeroPedido". A change to that column in the query affects both places.
    return TrocaMarcador(TrocaMarcador(r, QStringLiteral(":id_viagem_monitoramento"),
                                       nota[QStringLiteral("id_viagem_monitoramento")]),
                         QStringLiteral(":id_entrega_monitoramento"),
                         nota[QStringLiteral("numeropedido")]);
  };
  m.corpo = [nota] {
    const Linha& n = nota;
    ojson o = ojson::object();
    o["sequencia"] = t(n["sequencia"]);
    o["numero"] = t(n["numero"]);
    o["serie"] = t(n["serie"]);
    o["tipoOperacao"] = t(n["tipoocorrencia"]);
    o["estimativaInicio"] = nullptr;
    o["estimativaFim"] = nullptr;
    o["pesoBruto"] = t(ponto(n["pesobruto"]));
    o["pesoLiquido"] = t(ponto(n["pesoliquido"]));
    o["cubagem"] = 0;
    o["valor"] = t(ponto(n["valor"]));
    o["quantidadeCaixas"] = t(ponto(n["quantidadecaixas"]));
    o["observacoes"] = nullptr;
    o["numeroOrdem"] = nullptr;
    o["ordemEspecial"] = false;
    // The three CT-e fields are left out altogether when no CT-e covers the invoice, instead of
    // being sent as null or empty. The number's column alone decides.
    if (!n.nulo(QStringLiteral("numerocte"))) {
      o["numeroCte"] = t(n["numerocte"]);
      o["dataEmissaoCte"] = t(iso(n.data(QStringLiteral("dataemissaocte"))));
      o["valorCte"] = t(ponto(n["valorcte"]));
    }
    o["remetenteId"] = t(n["remetendeid"]);
    o["quantidadeEstimadaItens"] = t(ponto(n["quantidadeestimadaitens"]));
    o["gerenteId"] = 0;
    o["supervisorId"] = 0;
    o["vendedorId"] = 0;
    o["numeroPedido"] = t(n["numeropedido"]);
    return texto(o);
  };
  // Must run before the items go out: enviarItensNotasFiscais reads the invoice's id back from
  // this column to build its address.
  m.grava = [this, &e](const QString& r) {
    guarda(c_,
           "UPDATE zorva_nfe.nota_fiscal SET id_integracao_monitoramento = $1 WHERE id_nota_fiscal "
           "= $2",
           dado(r), e.vSequencialNota);
  };
  m.linhaSucesso = QStringLiteral("Nota Fiscal enviada com sucesso");
  m.identificadorLog = QStringLiteral("Confirmação de Envio de Nota Fiscal Concluído");
  const QString chave = ComoNumero(e.vSequencialNota);
  m.chaveLog = [chave] { return chave; };
  // Sends the items of a newly stored invoice as part of the invoice's own call, which is why
  // EnviaViagem moves straight to the next invoice afterwards.
  m.depois = [this, AIdAPI](const QString&) {
    // Renews the trip, delivery and invoice rows but not Q_NotaFiscal, which the item member still
    // needs to hold the current invoice.
    openQuerys(QStringLiteral("MonitoramentoRavex"));
    try {
      enviaItensDaNota(AIdAPI);
    } catch (const widgets::SilentAbort&) {
      // An item without its resource takes the invoice into its own failure.
      throw std::runtime_error("Itens da Nota Fiscal não enviados");
    }
  };
  return ChamaRecurso(c_, m, AIdAPI, ARecurso);
}

// Walks the items of the invoice just stored and sends those without an id. It returns nothing, so
// a stop halfway is not reported to the caller here. The remaining items keep a null id, and a
// later EnviaViagem finds them when it checks the items of invoices already sent.
void MembrosRavex::enviaItensDaNota(double AIdAPI) {
  EstadoViagem& e = c_.estado();
  const QList<Linha> itens =
      ItensNotasFiscais(c_.sessao(), e.vSequencialNota, e.vSequencialRomaneio, e.vCodigoEmpresa);
  c_.exibirLog(QStringLiteral("Enviando Itens da Nota Fiscal"), CorLog::Preto);
  for (const Linha& item : itens) {
    const QString chave = item[QStringLiteral("id_item_nota")];
    // The test uses null and not empty text, since a Linha gives empty text for null and the two
    // could not be told apart by the text.
    if (item.nulo(QStringLiteral("id_integracao_monitoramento"))) {
      // The row and the key go together: the body reads Q_ItemNotaFiscal, while the UPDATE uses
      // vSequencialItemNota. Setting only one would store an id on the wrong item.
      Q_ItemNotaFiscal = item;
      e.vSequencialItemNota = chave.toDouble();
      c_.exibirLog(QStringLiteral("Item Nota Fiscal: ") + chave, CorLog::Preto);
      // A false result ends the walk of this invoice's items without touching vErro. A refused
      // item does not, because its callback returns true.
      if (!chama("enviarItensNotasFiscais", "enviarItensNotasFiscais", AIdAPI)) break;
    } else {
      c_.exibirLog(QStringLiteral("Item Nota Fiscal: ") + chave +
                       QStringLiteral(" já está integrado com Ravex"),
                   CorLog::Destaque);
    }
  }
}

bool MembrosRavex::enviarItensNotasFiscais(double AIdAPI, const QString& ARecurso) {
  EstadoViagem& e = c_.estado();
  DescritorMembro m =
      descritor("enviarItensNotasFiscais", QString(), "POST",
                QStringLiteral("Envio de Itens da Nota Fiscal Pendente"),
                QStringLiteral("Atenção! Falha no Envio de Itens da Nota Fiscal - "), kVerique,
                Desistencia::Falso);
  // Trip and delivery come from the current invoice's row, so Q_NotaFiscal must be set even when
  // only pending items are being sent.
  const QString viagem = Q_NotaFiscal[QStringLiteral("id_viagem_monitoramento")];
  const QString entrega = Q_NotaFiscal[QStringLiteral("numeropedido")];
  // Read at each item, so the address has the invoice's id both for an invoice stored a moment ago
  // and for one stored in an earlier run.
  const QString nota = idNota(c_, e.vSequencialNota);
  m.endereco = [viagem, entrega, nota](const QString& r) {
    // No marker is part of another, so the three replacements do not disturb each other.
    QString u = TrocaMarcador(r, QStringLiteral(":id_viagem_monitoramento"), viagem);
    u = TrocaMarcador(u, QStringLiteral(":id_entrega_monitoramento"), entrega);
    return TrocaMarcador(u, QStringLiteral(":id_integracao_monitoramento_nota"), nota);
  };
  m.corpo = [this] {
    const Linha& i = Q_ItemNotaFiscal;
    ojson o = ojson::object();
    o["sequencia"] = t(i["sequencia"]);
    o["referenciaItem"] = t(i["referenciaitem"]);
    o["descricaoItem"] = t(i["descricaoitem"]);
    o["unidade"] = t(i["unidade"]);
    o["valorUnitario"] = t(ponto(i["valorunitario"]));
    o["quantidade"] = t(ponto(i["quantidade"]));
    o["pesoBruto"] = t(ponto(i["pesobruto"]));
    o["pesoLiquido"] = t(ponto(i["pesoliquido"]));
    o["prioridade"] = t(i["prioridade"]);
    o["validoAte"] = nullptr;
    o["dataFabricacao"] = nullptr;
    o["produtoId"] = t(i["produtoId"]);
    return texto(o);
  };
  m.grava = [this, &e](const QString& r) {
    guarda(
        c_,
        "UPDATE zorva_nfe.item_nota SET id_integracao_monitoramento = $1 WHERE id_item_nota = $2",
        dado(r), e.vSequencialItemNota);
  };
  // A refused item is logged and the callback returns true with vErro untouched, so the walk
  // continues with the next item. The refused one keeps its null id.
  m.recusa = [this](int, const QString& resposta) {
    c_.exibirLog(resposta, CorLog::Vermelho);
    return true;
  };
  m.linhaSucesso = QStringLiteral("Itens da Nota Fiscal enviado com sucesso...");
  m.identificadorLog = QStringLiteral("Envio Itens da Nota Fiscal Concluído");
  const QString chave = ComoNumero(e.vSequencialItemNota);
  m.chaveLog = [chave] { return chave; };
  return ChamaRecurso(c_, m, AIdAPI, ARecurso);
}

// ---- the walks -----------------------------------------------------------------------

void MembrosRavex::openQuerys(const QString& vProcesso) {
  EstadoViagem& e = c_.estado();
  // For another layout the method returns at once, and the rows and keys keep the values they had.
  if (e.layout != QLatin1String("X")) return;
  data::Session& s = c_.sessao();
  if (vProcesso == QLatin1String("EnviaPedidoRavex")) {
    Q_Pedido = Pedido(s, e.vCodigoEmpresa, e.vSequencialPedido);
    // The order must be read first, because it supplies the customer's code. Without an order the
    // code is empty text and converts to 0; EnviaPedido checks Q_Pedido.existe right after its
    // first reading.
    Q_ValidaClienteRavex =
        ValidaClienteRavex(s, Q_Pedido[QStringLiteral("codigo_cliente")].toDouble());
    // These two keys are what the UPDATE statements of the customer and customer type members use,
    // so they have to match the rows just read.
    e.vCodigoCliente = Q_ValidaClienteRavex[QStringLiteral("codigo_cliente")].toDouble();
    e.vSequencialTipoCliente =
        Q_ValidaClienteRavex[QStringLiteral("sequencial_tipo_cliente")].toDouble();
  } else if (vProcesso == QLatin1String("MonitoramentoRavex")) {
    Q_ViagemFaturada = ViagemFaturada(s, e.vCodigoEmpresa, e.vSequencialRomaneio);
    Q_Entregas = Entregas(s, e.vCodigoEmpresa, e.vSequencialRomaneio);
    Q_NotasFiscais = NotasFiscais(s, e.vCodigoEmpresa, e.vSequencialRomaneio);
  }
}

// Sends an invoiced manifest from the top down: the trip, its deliveries, then the invoices with
// their items, since each level's address needs ids from the one above. Records that already have
// an id are skipped, so a send that stopped halfway can be repeated and goes on with what is
// missing. Failures are reported through vErro, as nothing is returned.
void MembrosRavex::EnviaViagem(double AIdAPI) {
  EstadoViagem& e = c_.estado();
  // A member that gives up ends the send; the manager reads it from vErro.
  auto para = [&e] { e.vErro = true; };
  // Read alone and without openQuerys, because the deliveries and invoices are needed only after
  // the trip has its id.
  Q_ViagemFaturada = ViagemFaturada(c_.sessao(), e.vCodigoEmpresa, e.vSequencialRomaneio);
  if (!Q_ViagemFaturada.existe) {
    c_.exibirLog(
        QStringLiteral("Atenção, romaneio ") + ComoNumero(e.vSequencialRomaneio) +
            QStringLiteral(" cancelado, com transbordo ou com nota devolvida: a viagem não é "
                           "enviada ao Ravex"),
        CorLog::Vermelho);
    return para();
  }
  // Settled before the lookup, from the row's text: exactly "0" means the trip has not been sent.
  // The lookup's answer does not change this choice.
  const bool semViagem = Q_ViagemFaturada[QStringLiteral("id_monitoramento")] == QLatin1String("0");
  if (!chama("localizarViagemFaturadaIdentificador", "localizarViagemFaturadaIdentificador",
             AIdAPI))
    return para();
  if (semViagem) {
    if (!chama("enviarViagemFaturada", "enviarViagemFaturada", AIdAPI)) return para();
  } else {
    c_.exibirLog(QStringLiteral("Viagem já está integrado com Ravex"), CorLog::Destaque);
  }
  // Needed besides the tests above: a refused trip comes back as true and shows only in vErro. The
  // method does not clear vErro itself.
  if (e.vErro) return;

  // The trip's id may have been stored a moment ago, and the delivery members take it from
  // Q_ViagemFaturada.
  openQuerys(QStringLiteral("MonitoramentoRavex"));
  // The loop runs over its own copy, so it does not depend on Q_Entregas being left alone by what
  // it calls. Copying a QList is cheap, as the data is shared until one side changes.
  const QList<Linha> entregas = Q_Entregas;
  for (const Linha& entrega : entregas) {
    Q_Entrega = entrega;
    const QString pedido = entrega[QStringLiteral("sequencial_pedido")];
    // enviarEntrega stores its answer under this key, so it has to follow the current delivery
    // together with Q_Entrega.
    e.vSequencialPedido = pedido.toDouble();
    c_.exibirLog(QStringLiteral("Localizando Entrega: ") + pedido, CorLog::Preto);
    if (!chama("localizarEntrega", "localizarEntrega", AIdAPI)) return para();
    c_.exibirLog(QStringLiteral("Enviando Entrega"), CorLog::Preto);
    // A delivery is sent only while its id is null and no earlier one has set vErro; after a
    // refusal the loop continues without sending more.
    if (entrega.nulo(QStringLiteral("id_entrega_monitoramento")) && !e.vErro) {
      c_.exibirLog(QStringLiteral("Entrega do pedido: ") + pedido, CorLog::Preto);
      if (!chama("enviarEntrega", "enviarEntregas", AIdAPI)) return para();
    } else if (e.vSequencialPedido == 0) {
      c_.exibirLog(QStringLiteral("Entrega já está integrado com Ravex"), CorLog::Destaque);
    } else {
      c_.exibirLog(QStringLiteral("Entrega do pedido: ") + pedido +
                       QStringLiteral(" já está integrado com Ravex"),
                   CorLog::Destaque);
    }
  }
  // A refused delivery does not leave the loop by itself, so the check stands here to keep the
  // invoices from being sent under an incomplete trip.
  if (e.vErro) return;

  // The invoices as they stand after the deliveries, walked once each (a stored
  // invoice re-reads the queries, which does not move this walk).
  openQuerys(QStringLiteral("MonitoramentoRavex"));
  c_.exibirLog(QStringLiteral("Enviando Notas Fiscais"), CorLog::Preto);
  const QList<Linha> notas = Q_NotasFiscais;
  for (const Linha& nota : notas) {
    // Set for invoices already sent as well, because their pending items take the trip and the
    // delivery from this row.
    Q_NotaFiscal = nota;
    e.vSequencialNota = nota[QStringLiteral("id_nota_fiscal")].toDouble();
    // A new invoice sends its items within its own call, so the loop continues without the item
    // check below. That check is for invoices stored earlier, whose items may have been
    // interrupted.
    if (nota.nulo(QStringLiteral("id_monitoramento_nota"))) {
      c_.exibirLog(textoNota(nota), CorLog::Preto);
      if (!chama("enviarNotasFiscais", "enviarNotasFiscais", AIdAPI)) return para();
      continue;
    }
    c_.exibirLog(textoNota(nota) + QStringLiteral(" já está integrado com Ravex"),
                 CorLog::Destaque);
    const QList<Linha> itens =
        ItensNotasFiscais(c_.sessao(), e.vSequencialNota, e.vSequencialRomaneio, e.vCodigoEmpresa);
    c_.exibirLog(QStringLiteral("Verificando Itens Pendentes de Nota Fiscal Integrada"),
                 CorLog::Preto);
    // Works like enviaItensDaNota with one difference: a false result here ends the whole send and
    // sets vErro, while there it only ends that invoice's items.
    for (const Linha& item : itens) {
      const QString chave = item[QStringLiteral("id_item_nota")];
      if (item.nulo(QStringLiteral("id_integracao_monitoramento"))) {
        Q_ItemNotaFiscal = item;
        e.vSequencialItemNota = chave.toDouble();
        c_.exibirLog(QStringLiteral("Item Nota Fiscal: ") + chave, CorLog::Preto);
        if (!chama("enviarItensNotasFiscais", "enviarItensNotasFiscais", AIdAPI)) return para();
      } else {
        c_.exibirLog(QStringLiteral("Item Nota Fiscal: ") + chave +
                         QStringLiteral(" já está integrado com Ravex"),
                     CorLog::Destaque);
      }
    }
  }
  c_.exibirLog(QStringLiteral("Notas Fiscal Concluída"), CorLog::Verde);
}

// Registers an order in the order its ids depend on: customer type, customer, products, the order,
// then its items. It can be repeated after a stop, since what has an id is skipped. The order is
// marked as handed over only when the walk reaches the end.
void MembrosRavex::EnviaPedido(double AIdAPI) {
  EstadoViagem& e = c_.estado();
  data::Session& s = c_.sessao();
  openQuerys(QStringLiteral("EnviaPedidoRavex"));
  // An order missing from the company is an exception and not a quiet return, and it comes before
  // the first call to the provider.
  if (!Q_Pedido.existe)
    throw std::runtime_error((QStringLiteral("Pedido ") + ComoNumero(e.vSequencialPedido) +
                              QStringLiteral(" não encontrado na empresa ") +
                              QString::number(e.vCodigoEmpresa))
                                 .toStdString());
  // The result is not tested for the customer type or for the customer below: their descriptors
  // give up with Aborta and not by returning false.
  if (Q_ValidaClienteRavex.nulo(QStringLiteral("tipo_cliente_integracao_ravex")))
    chama("enviarGrupoReferencia", "enviarGrupoReferencia", AIdAPI);
  // The customer's body takes the group from Q_Pedido, so the row has to be read again after the
  // type may have been registered.
  openQuerys(QStringLiteral("EnviaPedidoRavex"));
  if (Q_ValidaClienteRavex.nulo(QStringLiteral("cliente_integracao_ravex")))
    chama("enviarPontoReferencia", "enviarPontoReferencia", AIdAPI);

  // A product of two items is registered once: each item reads its product's id anew.
  for (const Linha& item : ItensPedido(s, e.vCodigoEmpresa, e.vSequencialPedido)) {
    e.vSequencialProduto = item[QStringLiteral("sequencial_produto")].toDouble();
    // The item list was read before the loop and does not show ids stored during it. If two items
    // share product 50, the first sends it and stores the id; the second finds the id here and
    // moves on.
    const data::Result atual = s.exec(
        QStringLiteral(
            "SELECT id_integracao_ravex FROM zorva_ven.produto WHERE sequencial_produto = $1"),
        {{e.vSequencialProduto}});
    // Skips a product that already has an id and also one whose row does not exist, as there would
    // be nowhere to store an answer.
    if (!atual.rowCount() || !atual.isNull(0, 0)) continue;
    Q_ItemPedido = item;
    if (!chama("enviarProdutos", "enviarProdutos", AIdAPI)) return;
  }
  openQuerys(QStringLiteral("EnviaPedidoRavex"));
  // The member is called only when the order has no id yet; an order already sent goes straight on
  // to its items.
  if (Q_Pedido.nulo(QStringLiteral("ped_integracao_ravex")) &&
      !chama("enviarPedido", "enviarPedido", AIdAPI))
    return;

  // A second reading of the items: the rows used for the products lack the ids of the order and of
  // products registered since, and both are needed to send an item.
  const QList<Linha> itens = ItensPedido(s, e.vCodigoEmpresa, e.vSequencialPedido);
  int percorridos = 0;
  for (const Linha& item : itens) {
    Q_ItemPedido = item;
    e.vSequencialItemPedido = item[QStringLiteral("sequencial_item_pedido")].toDouble();
    // A false result leaves the order unmarked. A later run starts again with the items whose id
    // is still null.
    if (item.nulo(QStringLiteral("item_integracao_ravex")) &&
        !chama("enviarItensPedido", "enviarItensPedido", AIdAPI))
      return;
    ++percorridos;
  }
  // The first row's total_registro is compared with the rows walked: 3 items walked need a total
  // of 3. An order without items compares 0 with 0 and goes on.
  const int total = itens.isEmpty() ? 0 : itens.first()[QStringLiteral("total_registro")].toInt();
  if (percorridos != total) return;
  // The order is marked as handed to the partner.
  const data::Result integracao =
      s.exec(QStringLiteral(
                 "SELECT id_pedido_integracao, situacao_integracao FROM zorva_ven.pedido_integracao"
                 " WHERE sequencial_pedido = $1 ORDER BY id_pedido_integracao LIMIT 1"),
             {{e.vSequencialPedido}});
  // The row with the lowest id is the one examined. It is updated only if its status is not yet
  // 'E', so repeating the send changes nothing; an order without a row gets a new one with status
  // 'E'.
  if (integracao.rowCount()) {
    if (integracao.text(0, 1) != QLatin1String("E"))
      s.exec(QStringLiteral("UPDATE zorva_ven.pedido_integracao SET situacao_integracao = 'E'"
                            " WHERE id_pedido_integracao = $1"),
             {{integracao.value(0, 0)}});
  } else {
    s.exec(
        QStringLiteral(
            "INSERT INTO zorva_ven.pedido_integracao (id_pedido_integracao, sequencial_pedido,"
            " situacao_pedido, situacao_integracao, nome_arquivo) VALUES ($1, $2, 'F', 'E', "
            "'API')"),
        {{Sequence(s, QStringLiteral("zorva_ven.sq_pedido_integracao"))}, {e.vSequencialPedido}});
  }
  c_.exibirLog(QStringLiteral("Pedido integrado com sucesso..."), CorLog::Verde);
}

// Registers a vehicle after what it refers to: its fleet type, then its carrier, which is only
// looked up and not created, and finally the vehicle itself if it has no id.
void MembrosRavex::EnviaCarga(double AIdAPI) {
  EstadoViagem& e = c_.estado();
  data::Session& s = c_.sessao();
  // Without a calling window the code is 0, and the send ends in the exception below unless
  // equipment 0 exists.
  const double equipamento = ops_.chamadora ? ops_.chamadora->codigo_equipamento.toDouble() : 0;
  Q_TipoVeiculo = TipoVeiculo(s, equipamento);
  if (!Q_TipoVeiculo.existe)
    throw std::runtime_error(
        (QStringLiteral("Veículo ") + ComoNumero(equipamento) + QStringLiteral(" não encontrado"))
            .toStdString());
  // Read before the carrier lookup, which takes the owner's key from this row.
  Q_Veiculo = Veiculo(s, equipamento);
  if (Q_TipoVeiculo.nulo(QStringLiteral("id_integracao_ravex")))
    chama("enviarTipoVeiculo", "enviarTipoVeiculo", AIdAPI);
  // Reset first, because the flag belongs to the shared state and could still hold the result of
  // an earlier vehicle. When no lookup is made it stays false.
  e.vExisteTransportadora = false;
  // An owner without a document cannot be looked up. It then counts as not found, like one the
  // provider does not know.
  if (!Q_TipoVeiculo.nulo(QStringLiteral("cnpj_cpf")))
    chama("localizarTransportadora", "localizarTransportadora", AIdAPI);
  // Only a notice: the vehicle is still sent, with whatever carrier id its row has.
  if (!e.vExisteTransportadora)
    c_.exibirLog(QStringLiteral("Transportadora não localizada"), CorLog::Destaque);
  // The vehicle goes with the type and carrier ids just stored.
  Q_Veiculo = Veiculo(s, equipamento);
  // A vehicle that already has an id is left as it is; this walk does not send changes.
  if (Q_Veiculo.nulo(QStringLiteral("equipamentoId")))
    chama("enviarVeiculoRavex", "enviarVeiculo", AIdAPI);
}

// Connects the members and the three walks to the operations object. One MembrosRavex serves them
// all, so the rows a walk loads are the ones its members read. The closures own it through the
// shared pointer, while it refers back to ops by plain reference, so ops must stay in place as
// long as the closures can run.
void InstalaMembros(OperacoesViagem& ops) {
  auto r = std::make_shared<MembrosRavex>(ops.cliente(), ops);
  using M = bool (MembrosRavex::*)(double, const QString&);
  // The names must equal the first argument of the chama() calls letter for letter, as that text
  // is what selects the member. They are plain strings, so the compiler does not notice a
  // difference.
  const std::pair<const char*, M> membros[] = {
      {"enviarGrupoReferencia", &MembrosRavex::enviarGrupoReferencia},
      {"enviarPontoReferencia", &MembrosRavex::enviarPontoReferencia},
      {"alterarPontoReferencia", &MembrosRavex::alterarPontoReferencia},
      {"enviarProdutos", &MembrosRavex::enviarProdutos},
      {"enviarPedido", &MembrosRavex::enviarPedido},
      {"enviarItensPedido", &MembrosRavex::enviarItensPedido},
      {"enviarTipoVeiculo", &MembrosRavex::enviarTipoVeiculo},
      {"localizarTransportadora", &MembrosRavex::localizarTransportadora},
      {"enviarVeiculoRavex", &MembrosRavex::enviarVeiculoRavex},
      {"alterarVeiculoRavex", &MembrosRavex::alterarVeiculoRavex},
      {"localizarViagemFaturadaIdentificador", &MembrosRavex::localizarViagemFaturadaIdentificador},
      {"enviarViagemFaturada", &MembrosRavex::enviarViagemFaturada},
      {"localizarEntrega", &MembrosRavex::localizarEntrega},
      {"enviarEntrega", &MembrosRavex::enviarEntrega},
      {"enviarNotasFiscais", &MembrosRavex::enviarNotasFiscais},
      {"enviarItensNotasFiscais", &MembrosRavex::enviarItensNotasFiscais},
  };
  // f = f makes a real variable for the closure: C++17 does not let a lambda capture a structured
  // binding by its name alone. The name itself is used only during the installation.
  for (const auto& [nome, f] : membros)
    ops.instalaMembro(QLatin1String(nome), [r, f = f](double api, const QString& recurso) {
      return ((*r).*f)(api, recurso);
    });
  // The walks are set as separate entry points and not as named members, since they take only the
  // API id and choose the resources themselves.
  ops.envioRavex = [r](double api) { r->EnviaViagem(api); };
  ops.envioPedidoRavex = [r](double api) { r->EnviaPedido(api); };
  ops.envioCargaRavex = [r](double api) { r->EnviaCarga(api); };
}

}  // namespace integracoes::ravex_rest
