// The Trafegus trip document of a manifest and its insertion (InserirViagem).

#include <nlohmann/json.hpp>

#include "integrations/rules/monitoramento/FormatosViagem.h"
#include "integrations/rules/monitoramento/OperacoesViagem.h"
#include "integrations/rules/trafegus/MembrosTrafegus.h"
#include "integrations/rules/trafegus/TrocaTrafegus.h"
#include "platform/data/Session.h"
#include "platform/widgets/SilentAbort.h"

namespace integracoes::trafegus {

using ojson = nlohmann::ordered_json;

namespace {

using Parametros = QVector<data::BoundValue>;

// The order is fixed by the statements: $1 is the company and $2 the manifest. Statements with a
// $3 get it appended to a copy of this list.
Parametros chave(int empresa, double romaneio) { return {{qlonglong(empresa)}, {romaneio}}; }

// Column names are stored in lower case because Linha's operator[] lowers the name it looks up; a
// key kept in another case would never be found. Each row read clears vazia, so a Linha with vazia
// still true means that the query gave no row.
QList<Linha> linhas(const data::Result& r) {
  QList<Linha> l;
  for (int i = 0; i < r.rowCount(); ++i) {
    Linha x;
    x.vazia = false;
    for (int c = 0; c < r.columnCount(); ++c)
      x.campos.insert(r.columnName(c).toLower(), TextoCampo(r, i, c));
    l.append(x);
  }
  return l;
}

// No row gives a default Linha: vazia stays true and each column reads as an empty text, so
// callers can take columns from it without testing first.
Linha primeira(const data::Result& r) {
  const QList<Linha> l = linhas(r);
  return l.isEmpty() ? Linha() : l.first();
}

// A statement of the window written with the names :codigo_empresa and
// :sequencial_romaneio, bound here as $1 and $2.
QString posicional(const QStringList& sql) {
  // The line break between the pieces keeps the last word of one line from running into the first
  // word of the next. The replacement is plain text and hits each occurrence, so a longer name
  // that starts with one of these two would be changed as well.
  return sql.join(u'\n')
      .replace(QLatin1String(":codigo_empresa"), QLatin1String("$1"))
      .replace(QLatin1String(":sequencial_romaneio"), QLatin1String("$2"));
}

// The manifest with its outgoing invoices, carrier and company parameters
// (Q_InserirViagemTrafegus).
const char* const kSqlViagem = R"SQL(
SELECT r.sequencial_romaneio AS viag_codigo_externo,
       CASE WHEN bool_or(coalesce(ns.uf_dest, '') <> coalesce(ns.uf, '')) THEN '2' ELSE '1' END
         AS viag_ttra_codigo,
       pa.codigo_pgr_padrao AS viag_pgpg_codigo,
       t.cgc AS documento_transportador, t.razao_social, t.id_entidade,
       CAST(sum(coalesce(ns.valor_total, 0)) AS numeric(15,2)) AS viag_valor_carga
  FROM zorva_ven.romaneio r
  JOIN zorva_mat.nota_saida ns ON ns.sequencial_romaneio = r.sequencial_romaneio
  JOIN zorva_ven.transportadora t ON t.sequencial_transportadora = r.sequencial_transportadora
  LEFT JOIN zorva_ven.parametros pa ON pa.codigo_empresa = r.codigo_empresa
 WHERE ($1 = 0 OR r.codigo_empresa = $1) AND r.sequencial_romaneio = $2
   AND coalesce(r.situacao, ' ') <> 'C'
 GROUP BY r.sequencial_romaneio, pa.codigo_pgr_padrao, t.cgc, t.razao_social, t.id_entidade)SQL";

// The inner join gives no row when the manifest has no vehicle, and the trip document then carries
// an empty "veiculos" list. Only placa is read from the row there.
const char* const kSqlVeiculo = R"SQL(
SELECT e.placa AS placa, e.uf_placa
  FROM zorva_ven.romaneio r JOIN zorva_fro.equipamento e ON e.codigo = r.codigo_veiculo
 WHERE r.codigo_empresa = $1 AND r.sequencial_romaneio = $2)SQL";

// The entity is joined with LEFT JOIN, so a driver without one still gives a row, with cpf_moto
// null; a manifest without a driver gives no row at all.
const char* const kSqlMotorista = R"SQL(
SELECT f.nome AS motorista_nome, en.cnpj_cpf AS cpf_moto
  FROM zorva_ven.romaneio r
  JOIN zorva_rh.funcionario f ON f.codigo_funcionario = r.codigo_motorista
  LEFT JOIN zorva_ven.entidade en ON en.id_entidade = f.id_entidade
 WHERE r.codigo_empresa = $1 AND r.sequencial_romaneio = $2)SQL";

// The company, with the coordinates of the customer that is the company itself.
const char* const kSqlOrigem = R"SQL(
SELECT e.nome_fantasia, e.endereco, e.cep, e.numero, e.bairro, e.cidade, e.uf,
       c.refe_latitude, c.refe_longitude, c.codigo_cliente
  FROM zorva_ven.romaneio r
  JOIN zorva_fis.empresa e ON e.codigo_empresa = r.codigo_empresa
  LEFT JOIN LATERAL (SELECT * FROM zorva_fin.cliente c WHERE c.cgc = e.cgc
                      ORDER BY c.codigo_cliente LIMIT 1) c ON true
 WHERE r.codigo_empresa = $1 AND r.sequencial_romaneio = $2)SQL";

// The delivery places in loading order: the order's delivery place when it has one,
// else its customer (the shipment's customer first); places abroad left out. The
// address is cut so that address, comma and number fit 50 characters.
const char* const kSqlLocais = R"SQL(
WITH ordem AS (
  SELECT coalesce(p.codigo_cliente_remessa, p.codigo_cliente) AS codigo_cliente,
         p.ordem_carregamento, min(p.sequencial_local_entrega) AS sequencial_local_entrega
    FROM zorva_ven.romaneio r
    JOIN zorva_ven.pedido p ON p.sequencial_romaneio = r.sequencial_romaneio
   WHERE r.codigo_empresa = $1 AND r.sequencial_romaneio = $2
   GROUP BY 1, 2),
lugar AS (
  SELECT o.codigo_cliente, o.ordem_carregamento, c.nome_fantazia,
         translate(c.nome_fantazia, 'ÇÃÕ', 'CAO') AS fantasia,
         translate(trim(CASE WHEN le.sequencial_local_entrega IS NOT NULL THEN le.endereco
                             ELSE c.endereco END), 'ÇÃÕ', 'CAO') AS endereco,
         trim(CASE WHEN le.sequencial_local_entrega IS NOT NULL THEN le.numero ELSE c.numero END)
           AS numero,
         CASE WHEN le.sequencial_local_entrega IS NOT NULL THEN le.bairro ELSE c.bairro END AS bairro,
         CASE WHEN le.sequencial_local_entrega IS NOT NULL THEN le.uf ELSE c.uf END AS estado,
         CASE WHEN le.sequencial_local_entrega IS NOT NULL THEN le.cep ELSE c.cep END AS cep,
         CASE WHEN le.sequencial_local_entrega IS NOT NULL THEN le.latitude ELSE c.refe_latitude END
           AS latitude,
         CASE WHEN le.sequencial_local_entrega IS NOT NULL THEN le.longitude ELSE c.refe_longitude END
           AS longitude,
         c.cgc,
         ci.descricao AS municipio, ci.codigo_ibge
    FROM ordem o
    JOIN zorva_fin.cliente c ON c.codigo_cliente = o.codigo_cliente
    LEFT JOIN zorva_fin.local_entrega le ON le.sequencial_local_entrega = o.sequencial_local_entrega
    LEFT JOIN zorva_fin.cidade ci ON ci.id_cidade =
         CASE WHEN le.sequencial_local_entrega IS NOT NULL THEN le.codigo_cidade ELSE c.codigo_cidade END)
SELECT l.codigo_cliente, l.nome_fantazia, substr(l.fantasia, 1, 30) AS nome_fantasia,
       CASE WHEN length(coalesce(l.endereco, '')) + 1 + length(coalesce(l.numero, '')) > 50
            THEN substr(l.endereco, 1, 49 - length(coalesce(l.numero, '')))
            ELSE coalesce(l.endereco, '') END || ',' || coalesce(l.numero, '') AS endereco_numero,
       l.endereco AS endereco_simples, l.numero,
       substr(l.municipio, 1, 30) AS municipio, substr(l.bairro, 1, 30) AS bairro, l.estado,
       zorva.so_numero(l.cep) AS cep, substr(l.latitude, 1, 10) AS latitude,
       substr(l.longitude, 1, 10) AS longitude,
       substr(replace(replace(replace(l.cgc, '.', ''), '/', ''), '-', ''), 1, 14) AS cnpj,
       l.codigo_ibge AS codigo_municipio_ibge
  FROM lugar l
 WHERE upper(coalesce(l.estado, '')) <> 'EX'
 ORDER BY l.ordem_carregamento NULLS LAST, l.codigo_cliente)SQL";

// The authorised CT-e covering the manifest's invoices of a customer ($3).
const char* const kSqlConhecimentos = R"SQL(
SELECT DISTINCT ct.numero_documento, ct.valor_prestacao_servico_total, ct.id_cte
  FROM zorva_fis.cte ct
  JOIN zorva_fis.cte_viagem_pedido vp ON vp.id_cte = ct.id_cte
  JOIN zorva_mat.nota_saida ns ON ns.sequencial_nota_saida = vp.sequencial_nota_saida
  JOIN zorva_ven.romaneio r ON r.sequencial_romaneio = ns.sequencial_romaneio
  LEFT JOIN zorva_ven.pedido p ON p.sequencial_pedido = ns.sequencial_pedido
 WHERE r.codigo_empresa = $1 AND r.sequencial_romaneio = $2 AND ct.situacao = 'A'
   AND coalesce(p.codigo_cliente_remessa, p.codigo_cliente, ns.codigo_cliente) = $3
 ORDER BY ct.numero_documento, ct.id_cte)SQL";

// The manifest's first authorised CT-e in the loading order of the orders it covers.
const char* const kSqlConhecimentoUltimo = R"SQL(
SELECT ct.numero_documento, ct.valor_prestacao_servico_total, ct.id_cte
  FROM zorva_fis.cte ct
  JOIN zorva_fis.cte_viagem_pedido vp ON vp.id_cte = ct.id_cte
  JOIN zorva_mat.nota_saida ns ON ns.sequencial_nota_saida = vp.sequencial_nota_saida
  JOIN zorva_ven.romaneio r ON r.sequencial_romaneio = ns.sequencial_romaneio
  LEFT JOIN zorva_ven.pedido p ON p.sequencial_pedido = ns.sequencial_pedido
 WHERE r.codigo_empresa = $1 AND r.sequencial_romaneio = $2 AND ct.situacao = 'A'
 ORDER BY p.ordem_carregamento NULLS LAST, ct.numero_documento, ct.id_cte
 LIMIT 1)SQL";

// The manifest's NF-e that a CT-e ($3) covers.
const char* const kSqlNotasConhecimento = R"SQL(
SELECT nf.numero_documento AS vnfi_numero, ns.sequencial_pedido AS vnfi_pedido,
       nf.valor_total AS vnfi_valor
  FROM zorva_fis.cte_viagem_pedido vp
  JOIN zorva_mat.nota_saida ns ON ns.sequencial_nota_saida = vp.sequencial_nota_saida
  JOIN zorva_nfe.nota_fiscal nf ON nf.id_nota_fiscal = ns.id_nota_fiscal
  JOIN zorva_ven.romaneio r ON r.sequencial_romaneio = ns.sequencial_romaneio
 WHERE r.codigo_empresa = $1 AND r.sequencial_romaneio = $2 AND vp.id_cte = $3
 ORDER BY nf.numero_documento, ns.sequencial_nota_saida)SQL";

// The JSON library holds its texts as UTF-8 in std::string, which is what toStdString produces;
// accented names pass through unchanged.
std::string s(const QString& t) { return t.toStdString(); }

// Builds one CT-e with the NF-e it covers, running one query per call. The row must come from a
// statement that selects id_cte, numero_documento and valor_prestacao_servico_total, as both CT-e
// statements above do.
ojson conhecimento(data::Session& sessao, const Parametros& k, const Linha& cte) {
  ojson o = ojson::object();
  o["vlco_numero"] = s(cte[QStringLiteral("numero_documento")]);
  o["vlco_valor"] = s(cte[QStringLiteral("valor_prestacao_servico_total")]);
  ojson notas = ojson::array();
  // A copy, because the caller uses the same two-value key again for the next CT-e; appending to
  // the original would shift the parameters of later statements.
  Parametros p = k;
  p.append(data::BoundValue{cte[QStringLiteral("id_cte")].toDouble()});
  for (const Linha& n : linhas(sessao.exec(QString::fromLatin1(kSqlNotasConhecimento), p))) {
    ojson x = ojson::object();
    x["vnfi_numero"] = s(n[QStringLiteral("vnfi_numero")]);
    x["vnfi_pedido"] = s(n[QStringLiteral("vnfi_pedido")]);
    x["vnfi_valor"] = s(n[QStringLiteral("vnfi_valor")]);
    notas.push_back(x);
  }
  // Set even when no NF-e was found, so the member is then an empty list and not absent.
  o["notas_fiscais"] = notas;
  return o;
}

// A delivery place or the destination; `endereco` names the address column.
ojson local(const Linha& l, const QString& endereco) {
  ojson o = ojson::object();
  o["vloc_descricao"] = s(l[QStringLiteral("nome_fantasia")]);
  o["logradouro"] = s(l[endereco]);
  // The statement behind these rows selects no complement and no country, so both members go out
  // as empty texts.
  o["complemento"] = "";
  o["cep"] = s(l[QStringLiteral("cep")]);
  o["numero"] = s(l[QStringLiteral("numero")]);
  o["bairro"] = s(l[QStringLiteral("bairro")]);
  o["cida_descricao_ibge"] = s(l[QStringLiteral("codigo_municipio_ibge")]);
  o["sigla_estado"] = s(l[QStringLiteral("estado")]);
  o["pais"] = "";
  o["refe_latitude"] = s(l[QStringLiteral("latitude")]);
  o["refe_longitude"] = s(l[QStringLiteral("longitude")]);
  return o;
}

}  // namespace

// SqlRomaneio is written with named parameters and has to pass through posicional before it can be
// bound by position. LinhaAjudante does the same, while LinhaViagem uses a statement that already
// has $1 and $2.
Linha LinhaRomaneio(data::Session& sessao, int empresa, double romaneio) {
  return primeira(sessao.exec(posicional(SqlRomaneio()), chave(empresa, romaneio)));
}

Linha LinhaAjudante(data::Session& sessao, int empresa, double romaneio) {
  return primeira(sessao.exec(posicional(SqlBuscaAjudanteRomaneio()), chave(empresa, romaneio)));
}

// The row is empty for a manifest in situation 'C' and for one without outgoing invoices or
// carrier, since those are inner joins. Company 0 switches the company filter off, so the manifest
// number alone decides.
Linha LinhaViagem(data::Session& sessao, int empresa, double romaneio) {
  return primeira(sessao.exec(QString::fromLatin1(kSqlViagem), chave(empresa, romaneio)));
}

// The rows for vehicle, driver, origin and places are read up front with the same key; the CT-e
// are queried while the document is being built. Members appear in the output in the order of the
// assignments below, because ordered_json keeps insertion order, so moving a line changes the
// document.
QString DocumentoViagem(ClienteMonitoramento& c) {
  data::Session& sessao = c.sessao();
  const EstadoViagem& e = c.estado();
  const Parametros k = chave(e.vCodigoEmpresa, e.vSequencialRomaneio);
  const QList<Linha> viagens = linhas(sessao.exec(QString::fromLatin1(kSqlViagem), k));
  const QList<Linha> veiculos = linhas(sessao.exec(QString::fromLatin1(kSqlVeiculo), k));
  const QList<Linha> motoristas = linhas(sessao.exec(QString::fromLatin1(kSqlMotorista), k));
  const Linha origem = primeira(sessao.exec(QString::fromLatin1(kSqlOrigem), k));
  const QList<Linha> locais = linhas(sessao.exec(QString::fromUtf8(kSqlLocais), k));
  const QString polyline = LinhaRomaneio(
      sessao, e.vCodigoEmpresa, e.vSequencialRomaneio)[QStringLiteral("polyline_roteirizador")];
  // The clock is read once so that both forecasts count from the same instant: at 10:00 the start
  // becomes 10:10 and the end 10:00 of the next day.
  const QDateTime agora = c.relogio().now();

  // Declared outside the loop, so the rows fill one and the same object and a further row would
  // overwrite the values of the one before. Without a row it stays {}, and the document is
  // {"viagem":[{}]}.
  ojson viagem = ojson::object();
  for (const Linha& v : viagens) {
    viagem["viag_codigo_externo"] = s(v[QStringLiteral("viag_codigo_externo")]);
    // The statement gives '2' as soon as one invoice has a uf_dest different from its uf, with
    // null counted as empty, and '1' otherwise. Two invoices SC to SC and one SC to PR therefore
    // give '2'.
    viagem["viag_ttra_codigo"] = s(v[QStringLiteral("viag_ttra_codigo")]);
    viagem["viag_pgpg_codigo"] = s(v[QStringLiteral("viag_pgpg_codigo")]);
    viagem["documento_transportador"] = s(v[QStringLiteral("documento_transportador")]);
    viagem["viag_valor_carga"] = s(PrimeiraVirgulaPorPonto(v[QStringLiteral("viag_valor_carga")]));
    ojson lv = ojson::array();
    for (const Linha& x : veiculos) {
      ojson o = ojson::object();
      o["placa"] = s(x[QStringLiteral("placa")]);
      lv.push_back(o);
    }
    viagem["veiculos"] = lv;
    ojson lm = ojson::array();
    for (const Linha& x : motoristas) {
      ojson o = ojson::object();
      o["cpf_moto"] = s(x[QStringLiteral("cpf_moto")]);
      lm.push_back(o);
    }
    viagem["motoristas"] = lm;
    viagem["viag_previsao_inicio"] = s(DataIsoComFuso(agora.addSecs(600)));
    viagem["viag_previsao_fim"] = s(DataIsoComFuso(agora.addSecs(24 * 3600)));
    // Comes from the window's manifest query and not from the trip statement; when that query
    // gives no row the text is empty.
    viagem["coordenadas"] = s(polyline);

    // Written out here and not through local(), because the origin statement names its columns
    // differently (endereco, uf, refe_latitude). The coordinates come from the customer with the
    // company's cgc, the lowest code if several match, and are null when there is none.
    ojson o = ojson::object();
    o["vloc_descricao"] = s(origem[QStringLiteral("nome_fantasia")]);
    o["logradouro"] = s(origem[QStringLiteral("endereco")]);
    o["complemento"] = "";
    o["cep"] = s(origem[QStringLiteral("cep")]);
    o["numero"] = s(origem[QStringLiteral("numero")]);
    o["bairro"] = s(origem[QStringLiteral("bairro")]);
    o["cida_descricao_ibge"] = s(origem[QStringLiteral("cidade")]);
    o["sigla_estado"] = s(origem[QStringLiteral("uf")]);
    o["pais"] = "";
    o["refe_latitude"] = s(origem[QStringLiteral("refe_latitude")]);
    o["refe_longitude"] = s(origem[QStringLiteral("refe_longitude")]);
    viagem["origem"] = o;

    ojson ll = ojson::array();
    for (const Linha& l : locais) {
      // The column is already cut to 50 characters by the statement. With number "120" a long
      // address keeps 49 - 3 = 46 characters, and 46 + 1 for the comma + 3 gives 50.
      ojson x = local(l, QStringLiteral("endereco_numero"));
      Parametros p = k;
      // The code becomes $3. The places query picks the customer with the same preference,
      // shipment customer before order customer, so the two match. The filter is by customer only:
      // a customer listed under two loading positions gets the same CT-e at both places.
      p.append(data::BoundValue{l[QStringLiteral("codigo_cliente")].toDouble()});
      const QList<Linha> ctes = linhas(sessao.exec(QString::fromLatin1(kSqlConhecimentos), p));
      // A place without an authorised CT-e leaves the member out altogether, unlike notas_fiscais,
      // which is sent as an empty list.
      if (!ctes.isEmpty()) {
        ojson lc = ojson::array();
        for (const Linha& cte : ctes) lc.push_back(conhecimento(sessao, k, cte));
        x["conhecimentos"] = lc;
      }
      ll.push_back(x);
    }
    viagem["locais"] = ll;

    ojson d = ojson::object();
    // The destination is the first place in loading order, this time with the uncut address, since
    // the number travels in its own member. The test is needed because first() on an empty list is
    // invalid; d then starts as {}.
    if (!locais.isEmpty()) d = local(locais.first(), QStringLiteral("endereco_simples"));
    const Linha ultimo = primeira(sessao.exec(QString::fromLatin1(kSqlConhecimentoUltimo), k));
    // Despite the variable's name, the statement sorts by loading order ascending and takes one
    // row, so this is the CT-e at the start of that order. array() states the one-element list
    // outright, because bare braces around a single JSON value may be taken as a copy.
    if (!ultimo.vazia) d["conhecimentos"] = ojson::array({conhecimento(sessao, k, ultimo)});
    viagem["destino"] = d;
  }
  ojson raiz = ojson::object();
  raiz["viagem"] = ojson::array({viagem});
  return QString::fromStdString(raiz.dump(2));
}

// Returns true both when the trip was accepted and when Trafegus answered with an error list; in
// the second case vErro tells the caller. Other failures of the exchange end in SilentAbort after
// the failure fields have been filled.
bool InserirViagem(ClienteMonitoramento& c, double AIdAPI, const QString& ARecurso) {
  EstadoViagem& e = c.estado();
  const QString palavra = QStringLiteral("InserirViagem");
  c.exibirLog(QStringLiteral("Enviando Viagem"), CorLog::Preto);
  // Stands before the try, as does the building of the document: the abort raised here has already
  // filled the failure fields and shown its line, and must not be reported a second time as a
  // failed sending.
  const ParametrosIntegracao p = RecursoVerificado(c, palavra, AIdAPI, ARecurso);
  const QString corpo = DocumentoViagem(c);
  const QString identificador = QStringLiteral("InserirViagem Romaneio: ") + Romaneio(e);
  // Declared outside the try because the failure part below reads them. If Troca throws, resposta
  // was not assigned and keeps its defaults, and only motivo carries the cause.
  RespostaRest resposta;
  QString motivo;
  try {
    resposta = Troca(c, "POST", p.recurso, corpo);
    const MembroTopo erro = Topo(resposta.texto, "error");
    // An error list holds refusals and is handled further down; an "error" of another kind, a
    // text, an object or null, is treated as a failed exchange.
    if (erro.existe && !erro.lista) throw ErroRest(QString(), resposta.status);
    const QString codigo = getCamposJsonString(resposta.texto, QStringLiteral("cod_viagem"));
    // The trip code is looked at before the error list, so an answer that brings both counts as
    // inserted.
    if (!codigo.isEmpty()) {
      e.vStatusCode = resposta.status;
      // Stored before the success line and before vViagemFaturada is raised, so the flag is set
      // only once the manifest has its trip code. The row is found by the manifest number alone,
      // without the company.
      c.sessao().exec(QStringLiteral("UPDATE zorva_ven.romaneio SET id_viagem_trafegus = $1,"
                                     " status_monitoramento = '1' WHERE sequencial_romaneio = $2"),
                      {{codigo}, {e.vSequencialRomaneio}});
      c.exibirLog(QStringLiteral("Viagem enviado com sucesso!"), CorLog::Verde);
      e.vViagemFaturada = true;
      c.GravaLogIntegracao(ARecurso, 0, identificador, resposta.texto, corpo, Romaneio(e),
                           e.vStatusCode, AIdAPI);
      return true;
    }
    // Here there is no trip code, and "error" is either a list or absent. An answer with neither
    // says nothing about the outcome and goes the way of a failure.
    if (!erro.existe) throw ErroRest(QString(), resposta.status);
    c.exibirLog(erro.texto, CorLog::Vermelho);
    e.vErro = true;
    // The log row gets 999 in place of the answer's status, which tells a refusal apart from an
    // accepted trip even if both came with the same HTTP status.
    c.GravaLogIntegracao(ARecurso, 0, identificador, resposta.texto, corpo, Romaneio(e), 999,
                         AIdAPI);
    return true;
  } catch (const ErroRest& x) {
    motivo = QString::fromStdString(x.what());
  } catch (const std::exception& x) {
    motivo = QString::fromUtf8(x.what());
  }
  e.falha(resposta.status, palavra, corpo, identificador);
  c.exibirLog(QStringLiteral("Atenção! Falha no Envio de Viagem - ") + resposta.texto +
                  QStringLiteral(", verique no console de integração"),
              CorLog::Vermelho);
  // The red line above already shows the answer's text. The exception's text is added only when
  // there was no answer to show, such as after Troca itself threw.
  if (resposta.texto.isEmpty() && !motivo.isEmpty()) c.exibirLog(motivo, CorLog::Preto);
  // Thrown after the handlers and not inside the try, so the catch for std::exception above cannot
  // take it.
  throw widgets::SilentAbort();
}

}  // namespace integracoes::trafegus
