/*
 * Voids a range of unused document numbers (CT-e, NF-e or NFS-e) through the Manager eDoc and
 * records the protocol it gives. A range is first checked against the form rules and the ranges
 * already stored; the request itself does not repeat that check, so callers run it beforehand. The
 * request then reads the company's connection parameters, posts the range, tells refusal from
 * acceptance by the answer's text, and only after acceptance inserts the row. CT-e ranges belong
 * to an issuing entity and the others to a company plus a service flag, so nearly every step
 * branches on the kind. The remaining queries feed the form: new ids, stored ranges, permitted
 * companies and CT-e issuers.
 */
#include "edocs/rules/InutilizacaoEdoc.h"

#include <QStringList>
#include <exception>

#include "platform/data/DatabaseError.h"
#include "platform/data/Session.h"
#include "edocs/manager/ManagerEdoc.h"
#include "edocs/rules/SituacaoNFe.h"
#include "platform/net/UrlEncoding.h"

namespace edocs {

namespace {

// Text made of blanks counts as filled here; numero() turns it into 0, and the order or range
// check of validarFaixa refuses it.
bool vazio(const QVariant& v) { return !v.isValid() || v.isNull() || v.toString().isEmpty(); }

// Text that is not a whole number gives 0, which lies below the lowest valid document number, so
// "12a" is refused by the range check instead of being read as 12.
qint64 numero(const QVariant& v) { return v.toString().trimmed().toLongLong(); }

}  // namespace

// Returns the first refusal found, or nullopt when the range may be sent. The order matters: empty
// fields are reported before their values are compared, and the database is asked last, once the
// numbers are known to be valid.
Verificacao validarFaixa(data::Session& s, const FaixaInutilizacao& f) {
  if (vazio(f.numero_inicial))
    return Recusa::erro(QStringLiteral("O Campo faixa inicial deve ser preenchido!"));
  if (vazio(f.numero_final))
    return Recusa::erro(QStringLiteral("O Campo faixa final deve ser preenchido!"));
  if (f.serie.trimmed().isEmpty())
    return Recusa::erro(QStringLiteral("O Campo Série deve ser preenchido!"));
  if (f.tipo == TipoInutilizacao::CTe && f.id_entidade_emit <= 0)
    return Recusa::erro(QStringLiteral("O Emitente deve ser preenchido!"));
  // Equal ends pass, so a single number is voided with the same value in both fields. This also
  // lets the later limit check test just the lower end against 1 and the upper end against
  // 999999999.
  if (numero(f.numero_final) < numero(f.numero_inicial))
    return Recusa::aviso(
        QStringLiteral("O campo faixa inicial não pode ser maior que o campo faixa final!"));
  if (f.motivo.size() < 15)
    return Recusa::erro(
        QStringLiteral("O Campo motivo deve ser preenchido e ter mais de 15 caracteres!"));
  // The CT-e's request repeats its values as lines of a text: none may hold a line
  // break (the other kinds keep the same rule, the motive is one line for all).
  if (temQuebraDeLinha(f.motivo))
    return Recusa::erro(QStringLiteral("O Campo motivo não pode conter quebras de linha!"));
  if (temQuebraDeLinha(f.serie))
    return Recusa::erro(QStringLiteral("O Campo Série não pode conter quebras de linha!"));
  // The tax authority numbers documents from 1 to 999999999.
  if (numero(f.numero_inicial) < 1 || numero(f.numero_final) > 999999999)
    return Recusa::erro(QStringLiteral("A faixa deve estar entre 1 e 999999999!"));
  if (faixaSobreposta(s, f))
    return Recusa::aviso(
        QStringLiteral("A faixa informada sobrepõe uma faixa já inutilizada desta série!"));
  return std::nullopt;
}

// Two closed ranges overlap when each one starts no later than the other ends. With 10 to 20
// stored, asking for 20 to 25 finds it (10 <= 25 and 20 <= 20), while 21 to 25 does not (21 <= 20
// fails). Stored rows count whether or not they hold a protocol.
bool faixaSobreposta(data::Session& s, const FaixaInutilizacao& f) {
  const qint64 ini = numero(f.numero_inicial), fim = numero(f.numero_final);
  if (f.tipo == TipoInutilizacao::CTe)
    return s.exec(QStringLiteral("SELECT 1 FROM zorva_fis.cte_inutilizacao"
                                 " WHERE id_entidade_emit = $1 AND serie = $2"
                                 " AND numero_inicial <= $4 AND $3 <= numero_final LIMIT 1"),
                  {{f.id_entidade_emit, data::FieldType::Float}, {f.serie.trimmed()}, {ini}, {fim}})
               .rowCount() > 0;
  return s.exec(QStringLiteral("SELECT 1 FROM zorva_mat.inutilizacao_nfe"
                               " WHERE codigo_empresa = $1 AND nota_servico_eletronica = $2"
                               " AND serie = $3 AND numero_inicial <= $5 AND $4 <= numero_final"
                               " LIMIT 1"),
                {{f.codigo_empresa},
                 {f.tipo == TipoInutilizacao::NFSe ? 1 : 0},
                 {f.serie.trimmed()},
                 {ini},
                 {fim}})
             .rowCount() > 0;
}

// Gives an empty text when the range was accepted, otherwise the message to show. It needs the raw
// answer, because the "|102|" mark is lost once lerRetornoInutilizacao has replaced the bars.
QString recusaInutilizacao(const QString& retorno) {
  // Acceptance needs the mark as well as the absence of error words, so an unknown answer counts
  // as a refusal. The rejection word is sought in both spellings because ignoring case does not
  // make accented and plain letters equal.
  const bool aceita = !retorno.contains(QLatin1String("EXCEPTION")) &&
                      !retorno.contains(QLatin1String("REJEICAO"), Qt::CaseInsensitive) &&
                      !retorno.contains(QStringLiteral("Rejeição"), Qt::CaseInsensitive) &&
                      retorno.contains(QLatin1String("|102|"));
  if (aceita) return {};
  QString resto = retorno;
  // Drops the text up to the second comma: "EXCEPTION,Tipo,Falha" leaves "Falha". With a single
  // comma the second pass finds none and keeps what is left; commas further on stay in the
  // message.
  for (int i = 0; i < 2; ++i) {
    const int p = resto.indexOf(QLatin1Char(','));
    resto = p < 0 ? resto : resto.mid(p + 1);
  }
  // An answer that says nothing still refuses.
  return resto.trimmed().isEmpty() ? QStringLiteral("O Manager eDoc não concedeu a inutilização!")
                                   : resto;
}

// Splits an accepted answer into protocol and message. For a CT-e, "123|102|Homologado" becomes
// "123 102 Homologado": the protocol is "123", and the message starts after the next blank,
// "Homologado". The other kinds start the message after the first comma that follows the protocol.
// If that separator is absent, the whole remainder is the message.
ProtocoloInutilizacao lerRetornoInutilizacao(const QString& retorno, bool cte) {
  QString t = retorno.trimmed();
  t.replace(QLatin1Char('|'), QLatin1Char(' ')).replace(QLatin1Char(';'), QLatin1Char(' '));
  ProtocoloInutilizacao p;
  const int branco = t.indexOf(QLatin1Char(' '));
  p.protocolo = branco < 0 ? t : t.left(branco);
  QString resto = branco < 0 ? QString() : t.mid(branco + 1);
  const int q = resto.indexOf(cte ? QLatin1Char(' ') : QLatin1Char(','));
  if (q >= 0) resto = resto.mid(q + 1);
  p.mensagem = resto.trimmed();
  return p;
}

// Both joins are inner, so a CT-e whose issuer entity does not exist also yields no row and ends
// in the same exception as a company without parameters.
ParametrosInutilizacao lerParametrosInutilizacao(data::Session& s, const FaixaInutilizacao& f) {
  const bool cte = f.tipo == TipoInutilizacao::CTe;
  // Columns are read by position below. The NULL holds the password's place, since the password
  // comes from senhaManagerEmpresa; removing it would shift the delimiter and the tax number. The
  // tax number is the issuer's for a CT-e and the company's otherwise, and $2 is bound only when
  // the join that uses it is present.
  const data::Result r = s.exec(
      QStringLiteral("SELECT to_char(sysdate(), 'YY'), p.edoc_host, p.edoc_porta, p.edoc_grupo,"
                     " p.edoc_usuario, NULL, p.edoc_delimitador, ") +
          (cte ? QStringLiteral("zorva.so_numero(ent.cnpj_cpf)")
               : QStringLiteral("zorva.so_numero(e.cgc)")) +
          QStringLiteral(" FROM zorva_nfe.parametros p JOIN zorva_fis.empresa e"
                         " ON e.codigo_empresa = p.codigo_empresa") +
          (cte ? QStringLiteral(" JOIN zorva_ven.entidade ent ON ent.id_entidade = $2")
               : QString()) +
          QStringLiteral(" WHERE p.codigo_empresa = $1"),
      cte ? QVector<data::BoundValue>{{f.codigo_empresa},
                                      {f.id_entidade_emit, data::FieldType::Float}}
          : QVector<data::BoundValue>{{f.codigo_empresa}});
  if (r.rowCount() == 0)
    throw ErroEdoc(QStringLiteral("Parâmetros não cadastrados para empresa ") +
                   QString::number(f.codigo_empresa) + QStringLiteral("! Por Favor verifique!"));
  ParametrosManager p;
  // Keeps a database null as an invalid QVariant, so that it stays distinct from an empty text.
  auto valor = [&r](int c) { return r.isNull(0, c) ? QVariant() : QVariant(r.text(0, c)); };
  p.host = valor(1);
  p.porta = valor(2);
  p.grupo = valor(3);
  p.usuario = valor(4);
  p.senha = senhaManagerEmpresa(s, f.codigo_empresa);
  p.delimitador = valor(6);
  p.cnpj = r.text(0, 7);
  ParametrosInutilizacao resultado;
  resultado.conexao = ConexaoManager::aPartirDe(p);
  // Two-digit year by the database's clock; as a number "05" becomes 5, and the CT-e request pads
  // it again.
  resultado.ano = r.text(0, 0).toInt();
  return resultado;
}

// The request goes out before anything is stored, and a failed insert does not take it back. Hence
// the two failures differ: a refusal throws with nothing written, while a storage error throws a
// message that carries the protocol, so that the granted range can still be recorded. f.id must
// already hold the new row's key.
ProtocoloInutilizacao inutilizarFaixaManager(data::Session& s, ManagerEdoc& m, int ano,
                                             const FaixaInutilizacao& f) {
  // Going through the number normalises the text: "007" is sent as "7", the same value that is
  // stored.
  const QString ini = QString::number(numero(f.numero_inicial));
  const QString fim = QString::number(numero(f.numero_final));
  const QString serie = f.serie.trimmed();
  const bool cte = f.tipo == TipoInutilizacao::CTe;
  QString retorno;
  if (cte) {
    // Checked again because this function can be called without validarFaixa, and a break inside a
    // value would add a line to the "arquivo" field.
    if (temQuebraDeLinha(serie) || temQuebraDeLinha(f.motivo))
      throw ErroEdoc(QStringLiteral("A série e o motivo não podem conter quebras de linha!"));
    // The form's values once more as the six lines of the "arquivo" field.
    const QString anoTexto = QStringLiteral("%1").arg(ano, 2, 10, QLatin1Char('0'));
    const QStringList linhas = {
        QStringLiteral("Ano=") + anoTexto, QStringLiteral("cnpj=") + m.conexao().cnpj(),
        QStringLiteral("Serie=") + serie,  QStringLiteral("CTIni=") + ini,
        QStringLiteral("CTFin=") + fim,    QStringLiteral("Justificativa=") + f.motivo};
    QByteArray corpo;
    for (const QString& l : linhas) {
      // Splits at the first equals sign only, so a motive that contains one is sent whole.
      const int igual = l.indexOf(QLatin1Char('='));
      corpo += l.left(igual).toLatin1() + '=' + net::encodeUrlValue(l.mid(igual + 1)) + '&';
    }
    corpo += "arquivo=" + net::encodeUrlValue(linhas.join(QStringLiteral("\r\n")));
    retorno = m.post(QStringLiteral("/ManagerAPIWeb/cte/inutiliza"), corpo);
  } else {
    retorno = m.inutiliza(f.tipo == TipoInutilizacao::NFSe, ano, serie, ini, fim, f.motivo);
  }
  const QString recusa = recusaInutilizacao(retorno);
  if (!recusa.isEmpty()) throw ErroEdoc(recusa);

  // Read only after the refusal test, since this parser takes the first word of whatever text it
  // gets as the protocol.
  const ProtocoloInutilizacao p = lerRetornoInutilizacao(retorno, cte);
  try {
    data::Transaction tx(s);
    if (cte)
      s.exec(QStringLiteral("INSERT INTO zorva_fis.cte_inutilizacao (id_cte_inutilizacao,"
                            " codigo_empresa, id_entidade_emit, serie, numero_inicial,"
                            " numero_final, motivo, numero_protocolo)"
                            " VALUES ($1, $2, $3, $4, $5, $6, $7, $8)"),
             {{f.id, data::FieldType::Float},
              {f.codigo_empresa > 0 && f.gravarEmpresa ? QVariant(f.codigo_empresa) : QVariant(),
               data::FieldType::Integer},
              {f.id_entidade_emit, data::FieldType::Float},
              {serie},
              {numero(f.numero_inicial)},
              {numero(f.numero_final)},
              {f.motivo},
              {p.protocolo}});
    else
      s.exec(QStringLiteral("INSERT INTO zorva_mat.inutilizacao_nfe (id_inutilizacao_nfe,"
                            " codigo_empresa, nota_servico_eletronica, serie, numero_inicial,"
                            " numero_final, motivo, numero_protocolo, indicador_operacao)"
                            " VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9)"),
             {{f.id, data::FieldType::Float},
              {f.codigo_empresa},
              {f.tipo == TipoInutilizacao::NFSe ? 1 : 0},
              {serie},
              {numero(f.numero_inicial)},
              {numero(f.numero_final)},
              {f.motivo},
              {p.protocolo},
              {f.indicador_operacao}});
    tx.commit();
  } catch (const std::exception& e) {
    // The database's error stays nested under the message, with its kind.
    std::throw_with_nested(
        ErroEdoc(QStringLiteral("A faixa foi inutilizada pelo Manager eDoc (protocolo ") +
                 p.protocolo + QStringLiteral("), mas não foi gravada: ") + mensagemErro(e)));
  }
  return p;
}

// The caller puts this key in the range before inutilizarFaixa. A value drawn from a sequence is
// not given back, so abandoned forms leave gaps in the ids.
double proximoIdInutilizacao(data::Session& s, TipoInutilizacao tipo) {
  return s
      .execOne(tipo == TipoInutilizacao::CTe
                   ? QStringLiteral("SELECT nextval('zorva_fis.sq_cte_inutilizacao')")
                   : QStringLiteral("SELECT nextval('zorva_mat.sq_inutilizacao_nfe')"))
      .text(0, 0)
      .toDouble();
}

// Parameters are read first, so a company without them fails before any request is made.
ProtocoloInutilizacao inutilizarFaixa(data::Session& s, const FaixaInutilizacao& f) {
  const ParametrosInutilizacao p = lerParametrosInutilizacao(s, f);
  ManagerEdoc manager(p.conexao);
  return inutilizarFaixaManager(s, manager, p.ano, f);
}

// Lists the ranges that hold a protocol, newest first, with the id settling equal times. The
// sorting is done in SQL because the date leaves as day-first text, which would not sort by time.
QList<QStringList> inutilizacoesGravadas(data::Session& s, const FaixaInutilizacao& f) {
  data::Result r;
  // Must match the columns of the SELECT that runs: the CT-e list has no operation column, the
  // other has it as the eighth.
  int colunas = 7;
  if (f.tipo == TipoInutilizacao::CTe) {
    r = s.exec(QStringLiteral("SELECT serie, numero_inicial, numero_final, left(motivo, 250),"
                              " to_char(data_criacao, 'DD/MM/YYYY HH24:MI:SS'), numero_protocolo,"
                              " usuario_criacao FROM zorva_fis.cte_inutilizacao"
                              " WHERE id_entidade_emit = $1 AND numero_protocolo IS NOT NULL"
                              " ORDER BY data_criacao DESC, id_cte_inutilizacao DESC"),
               {{f.id_entidade_emit, data::FieldType::Float}});
  } else {
    colunas = 8;
    // With $2 = 0 every series is listed; for NFS-e only the series set in the company's
    // parameters is, so a company with none set gets an empty list.
    r = s.exec(
        QStringLiteral(
            "SELECT i.serie, i.numero_inicial, i.numero_final, left(i.motivo, 250),"
            " to_char(i.data_criacao, 'DD/MM/YYYY HH24:MI:SS'), i.numero_protocolo,"
            " i.usuario_criacao,"
            " CASE i.indicador_operacao WHEN 0 THEN '0 - Entrada' WHEN 1 THEN '1 - Saída' END"
            " FROM zorva_mat.inutilizacao_nfe i"
            " WHERE i.codigo_empresa = $1 AND i.numero_protocolo IS NOT NULL"
            " AND i.nota_servico_eletronica = $2"
            " AND ($2 = 0 OR i.serie = (SELECT p.serie_nfse FROM zorva_ven.parametros p"
            " WHERE p.codigo_empresa = i.codigo_empresa))"
            " ORDER BY i.data_criacao DESC, i.id_inutilizacao_nfe DESC"),
        {{f.codigo_empresa}, {f.tipo == TipoInutilizacao::NFSe ? 1 : 0}});
  }
  QList<QStringList> linhas;
  for (int i = 0; i < r.rowCount(); ++i) {
    QStringList linha;
    for (int c = 0; c < colunas; ++c) linha << r.text(i, c);
    linhas << linha;
  }
  return linhas;
}

QList<EmpresaPermitida> empresasPermitidas(data::Session& s) {
  const data::Result r = s.exec(QStringLiteral(
      "SELECT e.codigo_empresa, '(' || e.codigo_empresa || ') ' || e.razao_social"
      " FROM zorva_fis.empresa e"
      " WHERE e.codigo_empresa IN (SELECT codigo_empresa FROM zorva.empresas_permitidas)"
      " ORDER BY e.razao_social"));
  QList<EmpresaPermitida> empresas;
  for (int i = 0; i < r.rowCount(); ++i) empresas.append({r.text(i, 0).toInt(), r.text(i, 1)});
  return empresas;
}

namespace {

// Carrier entities that issue their own CT-e.
const char* const kEmitentes =
    " FROM zorva_ven.entidade e JOIN zorva_ven.transportadora t ON t.id_entidade = e.id_entidade"
    " WHERE t.gerar_conhecimento_transporte = 1";

}  // namespace

// Finds the issuer whose tax number equals the company's, comparing digits only so that
// punctuation does not matter. The lowest id wins among several, and no match gives a
// default-built value. The appended text starts with AND because kEmitentes already ends in a
// WHERE clause.
EmitenteCTe emitentePadraoCTe(data::Session& s, int codigo_empresa) {
  const data::Result r =
      s.exec(QStringLiteral("SELECT e.id_entidade, e.codigo_entidade, e.nome") +
                 QLatin1String(kEmitentes) +
                 QStringLiteral(" AND zorva.so_numero(e.cnpj_cpf) = (SELECT zorva.so_numero(x.cgc)"
                                " FROM zorva_fis.empresa x WHERE x.codigo_empresa = $1)"
                                " ORDER BY e.id_entidade LIMIT 1"),
             {{codigo_empresa}});
  if (r.rowCount() == 0) return {};
  return {r.text(0, 0).toDouble(), r.text(0, 1), r.text(0, 2)};
}

// The code is looked up as a number, so "0012" finds entity 12 and text that is not a number
// searches for 0. A blank code returns without a query.
EmitenteCTe emitenteCTe(data::Session& s, const QString& codigo) {
  const QString c = codigo.trimmed();
  if (c.isEmpty()) return {};
  const data::Result r =
      s.exec(QStringLiteral("SELECT e.id_entidade, e.codigo_entidade, e.nome") +
                 QLatin1String(kEmitentes) +
                 QStringLiteral(" AND e.codigo_entidade = $1 ORDER BY e.id_entidade LIMIT 1"),
             {{c.toLongLong()}});
  if (r.rowCount() == 0) return {};
  return {r.text(0, 0).toDouble(), r.text(0, 1), r.text(0, 2)};
}

// Searches all entities, not only those that issue a CT-e; an unknown id gives an empty text.
QString codigoEntidade(data::Session& s, double id_entidade) {
  const data::Result r = s.exec(
      QStringLiteral("SELECT codigo_entidade FROM zorva_ven.entidade WHERE id_entidade = $1"),
      {{id_entidade, data::FieldType::Float}});
  return r.rowCount() > 0 ? r.text(0, 0) : QString();
}

}  // namespace edocs
