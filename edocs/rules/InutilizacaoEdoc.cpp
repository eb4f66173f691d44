#include "edocs/rules/InutilizacaoEdoc.h"

#include <QStringList>

#include "platform/data/DatabaseError.h"
#include "platform/data/Session.h"
#include "edocs/manager/ManagerEdoc.h"
#include "edocs/rules/SituacaoNFe.h"
#include "platform/net/UrlEncoding.h"

namespace edocs {

namespace {

bool vazio(const QVariant& v) { return !v.isValid() || v.isNull() || v.toString().isEmpty(); }

qint64 numero(const QVariant& v) { return v.toString().trimmed().toLongLong(); }

}  // namespace

std::optional<RecusaFaixa> validarFaixa(data::Session& s, const FaixaInutilizacao& f) {
  if (vazio(f.numero_inicial))
    return RecusaFaixa{QStringLiteral("O Campo faixa inicial deve ser preenchido!")};
  if (vazio(f.numero_final))
    return RecusaFaixa{QStringLiteral("O Campo faixa final deve ser preenchido!")};
  if (f.serie.trimmed().isEmpty())
    return RecusaFaixa{QStringLiteral("O Campo Série deve ser preenchido!")};
  if (f.tipo == TipoInutilizacao::CTe && f.id_entidade_emit <= 0)
    return RecusaFaixa{QStringLiteral("O Emitente deve ser preenchido!")};
  if (numero(f.numero_final) < numero(f.numero_inicial))
    return RecusaFaixa{
        QStringLiteral("O campo faixa inicial não pode ser maior que o campo faixa final!"), false};
  if (f.motivo.size() < 15)
    return RecusaFaixa{
        QStringLiteral("O Campo motivo deve ser preenchido e ter mais de 15 caracteres!")};
  // The CT-e's request repeats its values as lines of a text: none may hold a line
  // break (the other kinds keep the same rule, the motive is one line for all).
  if (temQuebraDeLinha(f.motivo))
    return RecusaFaixa{QStringLiteral("O Campo motivo não pode conter quebras de linha!")};
  if (temQuebraDeLinha(f.serie))
    return RecusaFaixa{QStringLiteral("O Campo Série não pode conter quebras de linha!")};
  // The tax authority numbers documents from 1 to 999999999.
  if (numero(f.numero_inicial) < 1 || numero(f.numero_final) > 999999999)
    return RecusaFaixa{QStringLiteral("A faixa deve estar entre 1 e 999999999!")};
  if (faixaSobreposta(s, f))
    return RecusaFaixa{
        QStringLiteral("A faixa informada sobrepõe uma faixa já inutilizada desta série!"), false};
  return std::nullopt;
}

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

QString recusaInutilizacao(const QString& retorno) {
  const bool aceita = !retorno.contains(QLatin1String("EXCEPTION")) &&
                      !retorno.contains(QLatin1String("REJEICAO"), Qt::CaseInsensitive) &&
                      !retorno.contains(QStringLiteral("Rejeição"), Qt::CaseInsensitive) &&
                      retorno.contains(QLatin1String("|102|"));
  if (aceita) return {};
  QString resto = retorno;
  for (int i = 0; i < 2; ++i) {
    const int p = resto.indexOf(QLatin1Char(','));
    resto = p < 0 ? resto : resto.mid(p + 1);
  }
  // An answer that says nothing still refuses.
  return resto.trimmed().isEmpty() ? QStringLiteral("O Manager eDoc não concedeu a inutilização!")
                                   : resto;
}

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

ParametrosInutilizacao lerParametrosInutilizacao(data::Session& s, const FaixaInutilizacao& f) {
  const bool cte = f.tipo == TipoInutilizacao::CTe;
  data::Result r;
  try {
    r = s.exec(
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
  } catch (const std::exception& e) {
    throw ErroEdoc(mensagemErro(e));
  }
  if (r.rowCount() == 0)
    throw ErroEdoc(QStringLiteral("Parâmetros não cadastrados para empresa ") +
                   QString::number(f.codigo_empresa) + QStringLiteral("! Por Favor verifique!"));
  ParametrosManager p;
  auto valor = [&r](int c) { return r.isNull(0, c) ? QVariant() : QVariant(r.text(0, c)); };
  p.host = valor(1);
  p.porta = valor(2);
  p.grupo = valor(3);
  p.usuario = valor(4);
  p.senha = senhaManagerEmpresa(s, f.codigo_empresa);
  p.delimitador = valor(6);
  p.cnpj = r.text(0, 7);
  ParametrosInutilizacao resultado;
  try {
    resultado.conexao = ConexaoManager::aPartirDe(p);
  } catch (const std::exception& e) {
    throw ErroEdoc(mensagemErro(e));
  }
  resultado.ano = r.text(0, 0).toInt();
  return resultado;
}

ProtocoloInutilizacao inutilizarFaixaManager(data::Session& s, ManagerEdoc& m, int ano,
                                             const FaixaInutilizacao& f) {
  const QString ini = QString::number(numero(f.numero_inicial));
  const QString fim = QString::number(numero(f.numero_final));
  const QString serie = f.serie.trimmed();
  const bool cte = f.tipo == TipoInutilizacao::CTe;
  QString retorno;
  try {
    if (cte) {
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
        const int igual = l.indexOf(QLatin1Char('='));
        corpo += l.left(igual).toLatin1() + '=' + net::encodeUrlValue(l.mid(igual + 1)) + '&';
      }
      corpo += "arquivo=" + net::encodeUrlValue(linhas.join(QStringLiteral("\r\n")));
      retorno = m.post(QStringLiteral("/ManagerAPIWeb/cte/inutiliza"), corpo);
    } else {
      retorno = m.inutiliza(f.tipo == TipoInutilizacao::NFSe, ano, serie, ini, fim, f.motivo);
    }
  } catch (const std::exception& e) {
    throw ErroEdoc(mensagemErro(e));
  }
  const QString recusa = recusaInutilizacao(retorno);
  if (!recusa.isEmpty()) throw ErroEdoc(recusa);

  const ProtocoloInutilizacao p = lerRetornoInutilizacao(retorno, cte);
  try {
    data::Transaction tx(s);
    if (cte)
      s.exec(QStringLiteral("INSERT INTO zorva_fis.cte_inutilizacao (id_cte_inutilizacao,"
                            " codigo_empresa, id_entidade_emit, serie, numero_inicial,"
                            " numero_final, motivo, numero_protocolo)"
                            " VALUES ($1, $2, $3, $4, $5, $6, $7, $8)"),
             {{f.id, data::FieldType::Float},
              {f.codigo_empresa > 0 ? QVariant(f.codigo_empresa) : QVariant(),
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
    throw ErroEdoc(QStringLiteral("A faixa foi inutilizada pelo Manager eDoc (protocolo ") +
                   p.protocolo + QStringLiteral("), mas não foi gravada: ") + mensagemErro(e));
  }
  return p;
}

double proximoIdInutilizacao(data::Session& s, TipoInutilizacao tipo) {
  return s
      .execOne(tipo == TipoInutilizacao::CTe
                   ? QStringLiteral("SELECT nextval('zorva_fis.sq_cte_inutilizacao')")
                   : QStringLiteral("SELECT nextval('zorva_mat.sq_inutilizacao_nfe')"))
      .text(0, 0)
      .toDouble();
}

}  // namespace edocs
