// The Trafegus look-ups, registrations and updates of the manifest's vehicle, driver,
// deliverer and carrier, and the trip's effectivation.

#include "integrations/rules/trafegus/MembrosTrafegus.h"

#include <functional>
#include <nlohmann/json.hpp>

#include "integrations/rules/monitoramento/ChamadaRecurso.h"
#include "integrations/rules/monitoramento/OperacoesViagem.h"
#include "integrations/rules/trafegus/TrocaTrafegus.h"
#include "platform/data/Session.h"
#include "platform/widgets/SilentAbort.h"

namespace integracoes::trafegus {

using ojson = nlohmann::ordered_json;

// Joins plain text without escaping, so the object must already be valid JSON. "veiculo" with
// {"placa":"ABC1D23"} gives {"veiculo":[{"placa":"ABC1D23"}]}.
QString CorpoEmbrulhado(const char* membro, const QString& objetoCompacto) {
  return QStringLiteral("{\"") + QLatin1String(membro) + QStringLiteral("\":[") + objetoCompacto +
         QStringLiteral("]}");
}

// The effectivation passes 1 and the cancellation 2. The text starts with a blank, which is sent
// along.
QString CorpoStatusViagem(int status) {
  return QStringLiteral(" {\"status_viagem\": {\"id_novo_status\": %1}}").arg(status);
}

namespace {

// The ordered type keeps the members in the order given, where the default JSON type would sort
// them by name. All values go out as JSON strings, digits included.
QString compacto(std::initializer_list<std::pair<const char*, QString>> membros) {
  ojson o = ojson::object();
  for (const auto& [nome, valor] : membros) o[nome] = valor.toStdString();
  return QString::fromStdString(o.dump());
}

// Stores the service's code on the vehicle's own row, found through the codigo_veiculo of the
// manifest's row.
void guardaVeiculo(ClienteMonitoramento& c, const Linha& r, const QString& codigo) {
  c.sessao().exec(QStringLiteral("UPDATE zorva_fro.equipamento SET id_integracao_trafegus = $1"
                                 " WHERE codigo = $2"),
                  {{codigo}, {r[QStringLiteral("codigo_veiculo")].toDouble()}});
}

// Driver and deliverer share this column, so a person who is both has a single code, the one
// stored last. An id that is no number converts to 0.
void guardaPessoa(ClienteMonitoramento& c, const QString& idEntidade, const QString& codigo) {
  c.sessao().exec(QStringLiteral("UPDATE zorva_rh.funcionario SET id_motorista_trafegus = $1"
                                 " WHERE id_entidade = $2"),
                  {{codigo}, {idEntidade.toDouble()}});
}

// Nothing is kept between calls: each one asks again with the company and manifest of the current
// state, so a member sees what an earlier member has just stored.
Linha romaneio(ClienteMonitoramento& c) {
  const EstadoViagem& e = c.estado();
  return LinhaRomaneio(c.sessao(), e.vCodigoEmpresa, e.vSequencialRomaneio);
}

Linha ajudante(ClienteMonitoramento& c) {
  const EstadoViagem& e = c.estado();
  return LinhaAjudante(c.sessao(), e.vCodigoEmpresa, e.vSequencialRomaneio);
}

Linha viagem(ClienteMonitoramento& c) {
  const EstadoViagem& e = c.estado();
  return LinhaViagem(c.sessao(), e.vCodigoEmpresa, e.vSequencialRomaneio);
}

// What tells one look-up from another.
struct Busca {
  // Names the operation for the resource check and for the failure fields.
  QString palavra;
  QString linha;
  QString chaveUrl;       // appended to the address
  QString identificador;  // of the log and the failure fields
  QString chaveLog;
  bool statusFalha999 = false;  // the vehicle's failure status
  QString envioFalha;           // vJsonEnvio on the failure path
  QString textoFalha;
  bool erroSemMostrar = false;  // the driver's resource check
  // Called with the code found (not empty); throws to take the failure path.
  std::function<void(const QString& resposta, const QString& codigo)> achou;
  // Called when the answer has no code. Both functions must be set: an empty one would throw
  // inside the try and turn the look-up into a failure.
  std::function<void()> naoAchou;
};

// Asks the service for one record and branches on the "codigo" of its answer. It returns true or
// throws SilentAbort, never false. True does not mean that the record exists now, since a
// registration refused by the service also ends normally.
bool busca(ClienteMonitoramento& c, const Busca& b, double AIdAPI, const QString& ARecurso,
           const std::function<void()>& antesDasVerificacoes = {}) {
  EstadoViagem& e = c.estado();
  c.exibirLog(b.linha, CorLog::Preto);
  if (antesDasVerificacoes) antesDasVerificacoes();
  const ParametrosIntegracao p =
      RecursoVerificado(c, b.palavra, AIdAPI, ARecurso, b.erroSemMostrar);
  // Has to stay after the hook, because the carrier's look-up fills in chaveUrl there.
  const QString url = p.recurso + ValorUrl(b.chaveUrl);
  // Declared outside the try so that the failure path can use the status and text of an answer
  // that arrived before the error. If the exchange itself throws, both keep their initial values.
  RespostaRest resposta;
  QString motivo;
  try {
    resposta = Troca(c, "GET", url, QString());
    // Logged before the branch, so the look-up has its row even when storing the code or the
    // registration fails afterwards.
    c.GravaLogIntegracao(ARecurso, 2, b.identificador, resposta.texto, url, b.chaveLog,
                         resposta.status, AIdAPI);
    const QString codigo = getCamposJsonString(resposta.texto, QStringLiteral("codigo"));
    if (!codigo.isEmpty())
      b.achou(resposta.texto, codigo);
    else
      b.naoAchou();
    return true;
  } catch (const widgets::SilentAbort&) {
    // The registration gave up: the look-up's own failure follows its red line.
  } catch (const ErroRest& x) {
    motivo = QString::fromStdString(x.what());
  } catch (const std::exception& x) {
    motivo = QString::fromUtf8(x.what());
  }
  // When the registration gave up, it has already recorded its own failure. This call comes after
  // it, so the look-up's failure is the last one recorded.
  e.falha(b.statusFalha999 ? 999 : resposta.status, b.palavra, b.envioFalha, b.identificador);
  c.exibirLog(b.textoFalha + resposta.texto, CorLog::Vermelho);
  // The red line already ends with the answer's text; the reason is shown only when there was
  // none.
  if (resposta.texto.isEmpty() && !motivo.isEmpty()) c.exibirLog(motivo, CorLog::Preto);
  throw widgets::SilentAbort();
}

// What tells one registration from another.
struct Registro {
  QString palavra;
  QString linha;
  const char* envoltorio;
  QString objeto;  // compact JSON
  // The answer's member holding the new code. It differs by registration, for example
  // "codigo_veiculo" or "codigo_embarcador".
  const char* chaveCodigo;
  QString identificador;
  QString textoFalha;
  // Vehicle and driver: the answer's "error" is absent or a list, and an answer with
  // neither a code nor that list fails; the others read "error" depth first.
  bool listaDeErros = false;
  bool logaAoLer = false;  // the deliverer logs every answer first
  bool marcaErro = true;   // a refusal sets vErro
  // The log row of the success and of a refusal (status given).
  std::function<void(const QString& resposta, const QString& corpo, int status, bool sucesso)> loga;
  // May stay empty, as for the carrier, whose code is not stored.
  std::function<void(const QString& codigo)> guarda;
  QString linhaSucesso;
};

// Posts one record, with three possible ends. A code in the answer is a success. An answer without
// one is a refusal, which is shown and logged but still returns true. An error takes the failure
// path and throws SilentAbort.
bool registra(ClienteMonitoramento& c, const Registro& r, double AIdAPI, const QString& ARecurso) {
  EstadoViagem& e = c.estado();
  c.exibirLog(r.linha, CorLog::Preto);
  const ParametrosIntegracao p = RecursoVerificado(c, r.palavra, AIdAPI, ARecurso);
  const QString corpo = CorpoEmbrulhado(r.envoltorio, r.objeto);
  RespostaRest resposta;
  QString motivo;
  try {
    resposta = Troca(c, "POST", p.recurso, corpo);
    const MembroTopo erro = Topo(resposta.texto, "error");
    // Thrown without a reason, since the red line of the failure path shows the answer's own text.
    if (r.listaDeErros && erro.existe && !erro.lista) throw ErroRest(QString(), resposta.status);
    if (r.logaAoLer) r.loga(resposta.texto, corpo, resposta.status, true);
    const QString codigo = getCamposJsonString(resposta.texto, QLatin1String(r.chaveCodigo));
    // The code decides: an answer that brings both a code and an error list counts as a success.
    // The code is stored before the success is shown or logged, so a failing update takes the
    // failure path instead.
    if (!codigo.isEmpty()) {
      if (r.guarda) r.guarda(codigo);
      // The vehicle logs before its green line, the others after.
      if (r.palavra == QLatin1String("EnviarVeiculo") && !r.logaAoLer)
        r.loga(resposta.texto, corpo, resposta.status, true);
      c.exibirLog(r.linhaSucesso, CorLog::Verde);
      if (r.palavra != QLatin1String("EnviarVeiculo") && !r.logaAoLer)
        r.loga(resposta.texto, corpo, resposta.status, true);
      return true;
    }
    QString motivoRecusa;
    if (r.listaDeErros) {
      // Neither a code nor an error list, so the answer cannot be read as a refusal.
      if (!erro.lista) throw ErroRest(QString(), resposta.status);
      motivoRecusa = erro.texto;
    } else {
      motivoRecusa = getCamposJsonString(resposta.texto, QStringLiteral("error"));
    }
    c.exibirLog(QStringLiteral("Falha! ") + motivoRecusa, CorLog::Vermelho);
    // The return value is true for a refusal as well, so this flag is what tells the caller about
    // it.
    if (r.marcaErro) e.vErro = true;
    // A refusal is logged with 999 instead of the answer's status. With logaAoLer set, this is the
    // second row for the same answer, after the one carrying the real status.
    r.loga(resposta.texto, corpo, 999, false);
    return true;
  } catch (const ErroRest& x) {
    motivo = QString::fromStdString(x.what());
  } catch (const std::exception& x) {
    motivo = QString::fromUtf8(x.what());
  }
  e.falha(resposta.status, r.palavra, corpo, r.identificador);
  c.exibirLog(r.textoFalha + resposta.texto, CorLog::Vermelho);
  if (resposta.texto.isEmpty() && !motivo.isEmpty()) c.exibirLog(motivo, CorLog::Preto);
  throw widgets::SilentAbort();
}

// What tells one update from another.
struct Atualizacao {
  QString palavra;
  QString linha;
  QString chaveUrl;
  QString corpo;
  QString identificador;
  QString chaveLog;
  QString textoFalha;  // none for the vehicle
  // Shows the opening line a second time once the service has answered 200.
  bool repeteLinha = false;
  std::function<void(const QString& resposta)> guarda;
};

// Sends one update and stores the code the answer brings back. Like the other two helpers it
// returns true or throws SilentAbort.
bool atualiza(ClienteMonitoramento& c, const Atualizacao& a, double AIdAPI,
              const QString& ARecurso) {
  EstadoViagem& e = c.estado();
  c.exibirLog(a.linha, CorLog::Preto);
  const ParametrosIntegracao p = RecursoVerificado(c, a.palavra, AIdAPI, ARecurso);
  RespostaRest resposta;
  QString motivo;
  try {
    resposta = Troca(c, "PUT", p.recurso + ValorUrl(a.chaveUrl), a.corpo);
    // Any other status that gets here ends the update quietly: no code is stored, no log row is
    // written, and the caller still gets true.
    if (resposta.status != 200) return true;
    if (a.repeteLinha) c.exibirLog(a.linha, CorLog::Preto);
    e.vStatusCode = resposta.status;
    // Runs before the log row is written. If the answer lacks the code and `guarda` throws, there
    // is no log row and the failure path takes over.
    a.guarda(resposta.texto);
    c.GravaLogIntegracao(ARecurso, 1, a.identificador, resposta.texto, a.corpo, a.chaveLog,
                         e.vStatusCode, AIdAPI);
    return true;
  } catch (const ErroRest& x) {
    motivo = QString::fromStdString(x.what());
  } catch (const std::exception& x) {
    motivo = QString::fromUtf8(x.what());
  }
  // The failure is recorded under the manifest, not under the identifier used for the log.
  e.falha(resposta.status, a.palavra, a.corpo, Romaneio(e));
  if (!a.textoFalha.isEmpty()) c.exibirLog(a.textoFalha + resposta.texto, CorLog::Vermelho);
  if (resposta.texto.isEmpty() && !motivo.isEmpty()) c.exibirLog(motivo, CorLog::Preto);
  throw widgets::SilentAbort();
}

QString objetoVeiculo(const Linha& r) {
  return compacto({{"placa", r[QStringLiteral("placa_veiculo")]},
                   {"tipo_veiculo", r[QStringLiteral("tipo_rodado")]}});
}

QString objetoMotorista(const Linha& r) {
  return compacto({{"cpf_motorista", r[QStringLiteral("cpf_cnpj_motorista")]},
                   {"nome", r[QStringLiteral("nome")]}});
}

QString objetoAjudante(const Linha& a) {
  return compacto({{"cpf_ajudante", a[QStringLiteral("cpf_cnpj_entregador")]},
                   {"nome", a[QStringLiteral("entregador_nome")]}});
}

// A top-level member that must be there (else the failure path).
QString topoObrigatorio(const QString& resposta, const char* nome) {
  const MembroTopo m = Topo(resposta, nome);
  // An absent and an empty member are treated alike. The exception has no reason text because the
  // caller's red line shows the answer.
  if (!m.existe || m.texto.isEmpty()) throw ErroRest(QString());
  return m.texto;
}

}  // namespace

// Looks the vehicle up by its plate. When found, only its code is stored here; sending the data is
// left to AtualizarVeiculo. When not found, the vehicle is registered at once with the same API id
// but its own resource. The lambdas may hold local variables by reference because `busca` finishes
// before this function returns.
bool BuscarVeiculoTrafegus(ClienteMonitoramento& c, double AIdAPI, const QString& ARecurso) {
  const EstadoViagem& e = c.estado();
  const Linha r = romaneio(c);
  const QString placa = r[QStringLiteral("placa_veiculo")];
  Busca b;
  b.palavra = QStringLiteral("BuscarVeiculo");
  b.linha = QStringLiteral("Buscando veículo");
  b.chaveUrl = placa;
  b.identificador = QStringLiteral("BuscarVeiculo Placa: ") + placa;
  b.chaveLog = Romaneio(e);
  b.statusFalha999 = true;
  b.textoFalha = QStringLiteral("Atenção! Falha na Busca de Veículo - ");
  b.achou = [&](const QString&, const QString& codigo) {
    c.exibirLog(QStringLiteral("Veículo encontrado, iniciando atualização do veículo"),
                CorLog::Verde);
    guardaVeiculo(c, r, codigo);
  };
  b.naoAchou = [&] {
    c.exibirLog(QStringLiteral("Veículo não encontrado, iniciando inclusão do veículo"),
                CorLog::Preto);
    EnviarVeiculoTrafegus(c, AIdAPI, QStringLiteral("EnviarVeiculo"));
  };
  return busca(c, b, AIdAPI, ARecurso);
}

// Reads the manifest's row itself instead of taking it from the look-up, so it also works when
// called on its own.
bool EnviarVeiculoTrafegus(ClienteMonitoramento& c, double AIdAPI, const QString& ARecurso) {
  const EstadoViagem& e = c.estado();
  const Linha r = romaneio(c);
  const QString placa = r[QStringLiteral("placa_veiculo")];
  Registro g;
  g.palavra = QStringLiteral("EnviarVeiculo");
  g.linha = QStringLiteral("Enviando veículo");
  g.envoltorio = "veiculo";
  g.objeto = objetoVeiculo(r);
  g.chaveCodigo = "codigo_veiculo";
  g.identificador = QStringLiteral("EnviarVeiculo Placa: ") + placa;
  g.textoFalha = QStringLiteral("Atenção! Falha no Envio de Veículo - ");
  g.listaDeErros = true;
  g.loga = [&](const QString& resposta, const QString& corpo, int status, bool sucesso) {
    // The log key depends on the outcome: for manifest 123 a success is filed under "123" and a
    // refusal under "Romaneio: 123".
    c.GravaLogIntegracao(ARecurso, 0, g.identificador, resposta, corpo,
                         sucesso ? Romaneio(e) : QStringLiteral("Romaneio: ") + Romaneio(e), status,
                         AIdAPI);
  };
  g.guarda = [&](const QString& codigo) { guardaVeiculo(c, r, codigo); };
  g.linhaSucesso = QStringLiteral("Veículo enviado com sucesso!");
  return registra(c, g, AIdAPI, ARecurso);
}

// No failure text is set, so a failed update shows no red line; the reason appears only when the
// service sent no text.
bool AtualizarVeiculo(ClienteMonitoramento& c, double AIdAPI, const QString& ARecurso) {
  const EstadoViagem& e = c.estado();
  const Linha r = romaneio(c);
  Atualizacao a;
  a.palavra = QStringLiteral("AtualizarVeiculo");
  a.linha = QStringLiteral("Atualizando veículo");
  a.chaveUrl = r[QStringLiteral("placa_veiculo")];
  a.corpo = objetoVeiculo(r);
  a.identificador = r[QStringLiteral("placa_veiculo")];
  a.chaveLog = Romaneio(e);
  a.repeteLinha = true;
  a.guarda = [&](const QString& resposta) {
    guardaVeiculo(c, r, getCamposJsonString(resposta, QStringLiteral("codigo")));
  };
  return atualiza(c, a, AIdAPI, ARecurso);
}

// Searched by tax id, while the log row and the stored code go by the driver's entity id.
bool BuscarMotorista(ClienteMonitoramento& c, double AIdAPI, const QString& ARecurso) {
  const EstadoViagem& e = c.estado();
  const Linha r = romaneio(c);
  const QString entidade = r[QStringLiteral("id_entidade_motorista")];
  Busca b;
  b.palavra = QStringLiteral("BuscarMotorista");
  b.linha = QStringLiteral("Buscando motorista");
  b.chaveUrl = r[QStringLiteral("cpf_cnpj_motorista")];
  b.identificador = QStringLiteral("BuscarMotorista Romaneio: ") + Romaneio(e);
  b.chaveLog = entidade;
  b.textoFalha = QStringLiteral("Atenção! Falha na Busca de Motorista - ");
  b.erroSemMostrar = true;
  b.achou = [&](const QString&, const QString& codigo) {
    c.exibirLog(QStringLiteral("Motorista encontrado, iniciando atualização do motorista"),
                CorLog::Verde);
    guardaPessoa(c, entidade, codigo);
  };
  b.naoAchou = [&] {
    c.exibirLog(QStringLiteral("Motorista não encontrado, iniciando inclusão do motorista"),
                CorLog::Preto);
    EnviarMotorista(c, AIdAPI, QStringLiteral("EnviarMotorista"));
  };
  return busca(c, b, AIdAPI, ARecurso);
}

// The log key is the driver's entity id for success and refusal alike, unlike the vehicle's.
bool EnviarMotorista(ClienteMonitoramento& c, double AIdAPI, const QString& ARecurso) {
  const EstadoViagem& e = c.estado();
  const Linha r = romaneio(c);
  const QString entidade = r[QStringLiteral("id_entidade_motorista")];
  Registro g;
  g.palavra = QStringLiteral("EnviarMotorista");
  g.linha = QStringLiteral("Enviando Motorista");
  g.envoltorio = "motorista";
  g.objeto = objetoMotorista(r);
  g.chaveCodigo = "codigo_motorista";
  g.identificador = QStringLiteral("EnviarMotorista Romaneio: ") + Romaneio(e);
  g.textoFalha = QStringLiteral("Atenção! Falha no Envio do Motorista - ");
  g.listaDeErros = true;
  g.loga = [&](const QString& resposta, const QString& corpo, int status, bool) {
    c.GravaLogIntegracao(ARecurso, 0, g.identificador, resposta, corpo, entidade, status, AIdAPI);
  };
  g.guarda = [&](const QString& codigo) { guardaPessoa(c, entidade, codigo); };
  g.linhaSucesso = QStringLiteral("Motorista enviado com sucesso!");
  return registra(c, g, AIdAPI, ARecurso);
}

bool AtualizarMotorista(ClienteMonitoramento& c, double AIdAPI, const QString& ARecurso) {
  const EstadoViagem& e = c.estado();
  const Linha r = romaneio(c);
  const QString entidade = r[QStringLiteral("id_entidade_motorista")];
  Atualizacao a;
  a.palavra = QStringLiteral("AtualizarMotorista");
  a.linha = QStringLiteral("Atualizando motorista");
  // The address carries the service's code for the driver, so a look-up or registration must have
  // stored it before. The deliverer's update uses the tax id instead.
  a.chaveUrl = r[QStringLiteral("id_motorista_trafegus")];
  a.corpo = objetoMotorista(r);
  a.identificador = Romaneio(e);
  a.chaveLog = entidade;
  a.textoFalha = QStringLiteral("Atenção! Falha na Atualização do Motorista - ");
  a.repeteLinha = true;
  a.guarda = [&](const QString& resposta) {
    // An answer without a top-level code fails the update, so the stored code is not overwritten
    // with an empty one.
    guardaPessoa(c, entidade, topoObrigatorio(resposta, "codigo"));
  };
  return atualiza(c, a, AIdAPI, ARecurso);
}

bool BuscarAjudante(ClienteMonitoramento& c, double AIdAPI, const QString& ARecurso) {
  const EstadoViagem& e = c.estado();
  const Linha a = ajudante(c);
  const QString entidade = a[QStringLiteral("id_entidade_entregador")];
  Busca b;
  b.palavra = QStringLiteral("BuscarAjudante");
  b.linha = QStringLiteral("Buscando Ajudante");
  b.chaveUrl = a[QStringLiteral("cpf_cnpj_entregador")];
  b.identificador = QStringLiteral("BuscarAjudante Romaneio:") + Romaneio(e);
  b.chaveLog = entidade;
  b.envioFalha = QStringLiteral("{}");
  b.textoFalha = QStringLiteral("Atenção! Falha na Busca do Ajudante - ");
  b.achou = [&](const QString& resposta, const QString&) {
    c.exibirLog(QStringLiteral("Ajudante encontrado, iniciando atualização do ajudante"),
                CorLog::Preto);
    // The code is read a second time, now only at the top level. A code found deeper in the answer
    // is enough to get here, but then this throws and the look-up takes its failure path.
    guardaPessoa(c, entidade, topoObrigatorio(resposta, "codigo"));
  };
  b.naoAchou = [&] {
    c.exibirLog(QStringLiteral("Ajudante não encontrado, iniciando inclusão do ajudante"),
                CorLog::Verde);
    EnviarAjudante(c, AIdAPI, QStringLiteral("EnviarAjudante"));
  };
  return busca(c, b, AIdAPI, ARecurso);
}

bool EnviarAjudante(ClienteMonitoramento& c, double AIdAPI, const QString& ARecurso) {
  const EstadoViagem& e = c.estado();
  const Linha a = ajudante(c);
  const QString entidade = a[QStringLiteral("id_entidade_entregador")];
  Registro g;
  g.palavra = QStringLiteral("EnviarAjudante");
  g.linha = QStringLiteral("Enviando ajudante");
  g.envoltorio = "ajudante";
  g.objeto = objetoAjudante(a);
  g.chaveCodigo = "codigo_embarcador";
  g.identificador = QStringLiteral("EnviarAjudante Romaneio: ") + Romaneio(e);
  g.textoFalha = QStringLiteral("Atenção! Falha no Envio do Ajudante - ");
  // Each answer is logged with its real status before it is read, so a refusal leaves two rows,
  // the second with 999.
  g.logaAoLer = true;
  // A refused deliverer is shown and logged but does not set vErro.
  g.marcaErro = false;
  g.loga = [&](const QString& resposta, const QString& corpo, int status, bool) {
    c.GravaLogIntegracao(ARecurso, 0, g.identificador, resposta, corpo, entidade, status, AIdAPI);
  };
  g.guarda = [&](const QString& codigo) { guardaPessoa(c, entidade, codigo); };
  g.linhaSucesso = QStringLiteral("Ajudante enviado com sucesso!");
  return registra(c, g, AIdAPI, ARecurso);
}

bool AtualizarAjudante(ClienteMonitoramento& c, double AIdAPI, const QString& ARecurso) {
  const EstadoViagem& e = c.estado();
  const Linha a = ajudante(c);
  const QString entidade = a[QStringLiteral("id_entidade_entregador")];
  Atualizacao u;
  u.palavra = QStringLiteral("AtualizarAjudante");
  u.linha = QStringLiteral("Atualizando judante");
  u.chaveUrl = a[QStringLiteral("cpf_cnpj_entregador")];
  u.corpo = objetoAjudante(a);
  u.identificador = Romaneio(e);
  u.chaveLog = entidade;
  u.textoFalha = QStringLiteral("Atenção! Falha na Atualização do Ajudante - ");
  u.guarda = [&](const QString& resposta) {
    // The answer to the update is expected to name the code as the registration does,
    // "codigo_embarcador", and not "codigo" as in the look-up.
    guardaPessoa(c, entidade, topoObrigatorio(resposta, "codigo_embarcador"));
  };
  return atualiza(c, u, AIdAPI, ARecurso);
}

bool BuscarTransportador(ClienteMonitoramento& c, double AIdAPI, const QString& ARecurso) {
  const EstadoViagem& e = c.estado();
  // Filled by the hook at the end, together with the two key fields of `b`. This works because
  // `busca` holds `b` by reference and reads those fields only after the hook has run.
  Linha v;
  Busca b;
  b.palavra = QStringLiteral("BuscarTransportador");
  b.linha = QStringLiteral("Buscando Transportador");
  b.identificador = QStringLiteral("BuscarTransportador Romaneio: ") + Romaneio(e);
  b.envioFalha = QStringLiteral("{}");
  b.textoFalha = QStringLiteral("Atenção! Falha na Busca do Transportador - ");
  // Finding the carrier changes nothing locally; only the line is shown.
  b.achou = [&](const QString&, const QString&) {
    c.exibirLog(QStringLiteral("Transportador encontrado"), CorLog::Verde);
  };
  b.naoAchou = [&] {
    c.exibirLog(QStringLiteral("Transportador não encontrado, iniciando inclusão do transportador"),
                CorLog::Verde);
    EnviarTransportador(c, AIdAPI, QStringLiteral("EnviarTransportador"));
  };
  // The trip head is read before the registry checks.
  return busca(c, b, AIdAPI, ARecurso, [&] {
    v = viagem(c);
    b.chaveUrl = v[QStringLiteral("documento_transportador")];
    b.chaveLog = b.chaveUrl;
  });
}

// Neither `guarda` nor the error list is set. The new code only marks the success, and a refusal's
// reason is read from "error" wherever it stands in the answer.
bool EnviarTransportador(ClienteMonitoramento& c, double AIdAPI, const QString& ARecurso) {
  const EstadoViagem& e = c.estado();
  const Linha v = viagem(c);
  const QString documento = v[QStringLiteral("documento_transportador")];
  const QString razao = v[QStringLiteral("razao_social")];
  Registro g;
  g.palavra = QStringLiteral("EnviarTransportador");
  g.linha = QStringLiteral("Enviando Transportador");
  g.envoltorio = "transportador";
  // The person type is fixed, and the company name fills both `nome` and `razao_social`.
  g.objeto = compacto({{"documento_transportador", documento},
                       {"tipo_pessoa", QStringLiteral("pjur")},
                       {"nome", razao},
                       {"razao_social", razao}});
  g.chaveCodigo = "codigo_transportador";
  g.identificador = QStringLiteral("EnviarTransportador Romaneio: ") + Romaneio(e);
  g.textoFalha = QStringLiteral("Atenção! Falha no Envio do Transportador - ");
  g.loga = [&](const QString& resposta, const QString& corpo, int status, bool) {
    c.GravaLogIntegracao(ARecurso, 0, g.identificador, resposta, corpo, documento, status, AIdAPI);
  };
  g.linhaSucesso = QStringLiteral("Transportador enviado com sucesso!");
  return registra(c, g, AIdAPI, ARecurso);
}

// Asks the service to move the trip to status 1 and marks the manifest's monitoring as '2' once
// that is accepted. The trip's code must already be on the manifest's row, since the address is
// built from it.
bool AtualizarViagem(ClienteMonitoramento& c, double AIdAPI, const QString& ARecurso) {
  EstadoViagem& e = c.estado();
  c.exibirLog(QStringLiteral("Efetivando Viagem"), CorLog::Preto);
  const ParametrosIntegracao p =
      RecursoVerificado(c, QStringLiteral("AtualizarViagem"), AIdAPI, ARecurso);
  // Read again: the insertion has just stored the trip's code.
  const Linha r = romaneio(c);
  // Goes into the log row and the failure fields in place of the body actually sent.
  const QString envio = QStringLiteral("{}");
  const QString identificador = QStringLiteral("Efetivando viagem");
  RespostaRest resposta;
  QString motivo;
  try {
    const QString url = TrocaMarcador(p.recurso, QStringLiteral(":id_viagem"),
                                      r[QStringLiteral("id_viagem_trafegus")]);
    resposta = Troca(c, "PUT", url, CorpoStatusViagem(1));
    // Only 201 counts as accepted. Any other answer is shown in red and leaves the manifest
    // unchanged, yet it is logged and the function returns true.
    if (resposta.status == 201) {
      e.vStatusCode = resposta.status;
      c.sessao().exec(QStringLiteral("UPDATE zorva_ven.romaneio SET status_monitoramento = '2'"
                                     " WHERE sequencial_romaneio = $1"),
                      {{e.vSequencialRomaneio}});
      c.exibirLog(QStringLiteral("Viagem Efetivada com sucesso!"), CorLog::Verde);
    } else {
      c.exibirLog(resposta.texto, CorLog::Vermelho);
    }
    c.GravaLogIntegracao(ARecurso, 0, identificador, resposta.texto, envio, Romaneio(e),
                         resposta.status, AIdAPI);
    return true;
  } catch (const ErroRest& x) {
    motivo = QString::fromStdString(x.what());
  } catch (const std::exception& x) {
    motivo = QString::fromUtf8(x.what());
  }
  e.falha(resposta.status, QStringLiteral("efetivarviagem"), envio,
          QStringLiteral("Efetivando viagem Pendente"));
  c.exibirLog(QStringLiteral("Atenção! Falha na efetivação da viagem - ") + resposta.texto +
                  QStringLiteral(", verique no console de integração"),
              CorLog::Vermelho);
  if (resposta.texto.isEmpty() && !motivo.isEmpty()) c.exibirLog(motivo, CorLog::Preto);
  throw widgets::SilentAbort();
}

// Asks for status 2 and marks the manifest's monitoring as '3' when accepted. Unlike the
// effectivation, an error here does not throw SilentAbort.
bool CancelarViagem(ClienteMonitoramento& c, double AIdAPI, const QString& ARecurso) {
  EstadoViagem& e = c.estado();
  c.exibirLog(QStringLiteral("CancelarViagem"), CorLog::Preto);
  const Linha r = romaneio(c);
  const ParametrosIntegracao p =
      RecursoVerificado(c, QStringLiteral("CancelarViagem"), AIdAPI, ARecurso);
  const QString corpo = CorpoStatusViagem(2);
  RespostaRest resposta;
  QString motivo;
  try {
    const QString url = TrocaMarcador(p.recurso, QStringLiteral(":id_viagem"),
                                      r[QStringLiteral("id_viagem_trafegus")]);
    resposta = Troca(c, "PUT", url, corpo);
    // An answer other than 201 is only shown: no log row, no change to the manifest, and still
    // true. The effectivation logs this case.
    if (resposta.status != 201) {
      c.exibirLog(resposta.texto, CorLog::Vermelho);
      return true;
    }
    e.vStatusCode = resposta.status;
    c.sessao().exec(QStringLiteral("UPDATE zorva_ven.romaneio SET status_monitoramento = '3'"
                                   " WHERE sequencial_romaneio = $1"),
                    {{e.vSequencialRomaneio}});
    c.exibirLog(QStringLiteral("Viagem Cancelada com sucesso!"), CorLog::Verde);
    c.GravaLogIntegracao(ARecurso, 0, QStringLiteral("Cancelamento viagem"), resposta.texto, corpo,
                         Romaneio(e), 201, AIdAPI);
    return true;
  } catch (const ErroRest& x) {
    motivo = QString::fromStdString(x.what());
  } catch (const std::exception& x) {
    motivo = QString::fromUtf8(x.what());
  }
  // A cancellation gives up without ending the operation.
  e.falha(resposta.status, QStringLiteral("CancelarViagem"), corpo,
          QStringLiteral("Cancelamento viagem Pendente"));
  c.exibirLog(QStringLiteral("Atenção! Falha no cancelamento da viagem - ") + resposta.texto +
                  QStringLiteral(", verique no console de integração"),
              CorLog::Vermelho);
  if (resposta.texto.isEmpty() && !motivo.isEmpty()) c.exibirLog(motivo, CorLog::Preto);
  // False stands for an error during the exchange or the storing, not for a refusal, which
  // returned true above. A caller that ignores the value will not notice the failure.
  return false;
}

// Registers the members by name, so each text must match the name the operations are called by.
// The client is held by reference and has to live as long as the installed members.
void InstalaMembros(OperacoesViagem& ops) {
  ClienteMonitoramento& c = ops.cliente();
  const std::pair<const char*, bool (*)(ClienteMonitoramento&, double, const QString&)> membros[] =
      {
          {"BuscarVeiculoTrafegus", &BuscarVeiculoTrafegus},
          {"EnviarVeiculoTrafegus", &EnviarVeiculoTrafegus},
          {"AtualizarVeiculo", &AtualizarVeiculo},
          {"BuscarMotorista", &BuscarMotorista},
          {"EnviarMotorista", &EnviarMotorista},
          {"AtualizarMotorista", &AtualizarMotorista},
          {"BuscarAjudante", &BuscarAjudante},
          {"EnviarAjudante", &EnviarAjudante},
          {"AtualizarAjudante", &AtualizarAjudante},
          {"BuscarTransportador", &BuscarTransportador},
          {"EnviarTransportador", &EnviarTransportador},
          {"InserirViagem", &InserirViagem},
          {"AtualizarViagem", &AtualizarViagem},
          {"CancelarViagem", &CancelarViagem},
      };
  // The function pointer is copied into the lambda because the table is local and gone after this
  // call. It is captured as `f = f` since a structured binding cannot be captured by its plain
  // name before C++20.
  for (const auto& [nome, f] : membros)
    ops.instalaMembro(QLatin1String(nome), [&c, f = f](double api, const QString& recurso) {
      return f(c, api, recurso);
    });
}

}  // namespace integracoes::trafegus
