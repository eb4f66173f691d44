/*
 * Builds the TX2 text of a CT-e, a list of lines in which each record stands between an "incluir"
 * and a "salvar" line, and checks some of its values before it is sent. LeitorTx2CTe keeps its
 * prepared statements in Consultas and uses them again for each CT-e. gerarTX2CTe sends them to
 * the server in batches, then reads the answers in the order the text needs; validarTagsCTe opens
 * the vehicle and header statements again for its checks. Because the statements are shared, each
 * use has to bind its own parameters and close what it opened. The free functions number a batch,
 * store the text and read a category flag.
 */
#include "edocs_other/cte/Tx2CTe.h"

#include <QVector>
#include <optional>

#include "edocs/rules/Tx2NFe.h"
#include "edocs/manager/RetornoManager.h"
#include "edocs/rules/ContextoEdoc.h"
#include "edocs_other/cte/InstrucoesTx2CTe.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/Session.h"

namespace cte {

using edocs::CorLog;
using edocs::documents::LinhaTx2;

namespace {

// The current row with its names in upper case, as the host's database reports the
// statements' aliases (and as the NF-e's and the MDF-e's lines go out).
LinhaTx2 linha(const data::DataSet& ds) {
  LinhaTx2 l;
  const int n = ds.fieldCount();
  l.reserve(n);
  for (int i = 0; i < n; ++i) {
    const data::Field& f = ds.field(i);
    // NULL goes on as nullopt and not as an empty text, so adicionarCamposTX2 can tell the two
    // apart.
    l.push_back({f.fieldName().toUpper(),
                 f.isNull() ? std::nullopt : std::optional<QString>(f.asString())});
  }
  return l;
}

// A column the statement does not have and a NULL both come back as an empty text, so callers can
// test for "not filled" but cannot tell which case it was.
QString valor(const data::DataSet& ds, const char* nome) {
  const data::Field* f = ds.findField(QLatin1String(nome));
  return f && !f->isNull() ? f->asString() : QString();
}

// Used by the store that does not wait in gerarTX2CTe and by gravarTX2CTe. The text is $1 and the
// id $2, so the values must be passed in that order.
const QString kGravaTx2 =
    QStringLiteral("UPDATE zorva_fis.cte SET arquivo_tx2 = $1 WHERE id_cte = $2");

// Opens the statement for the CT-e and closes it again whatever happens.
class Aberta {
 public:
  // Binds the parameter id_cte, so it fits only statements that have one; complementoComp is keyed
  // by another id and is opened by hand.
  Aberta(data::Query& q, double id) : q_(q) {
    q_.paramByName(QStringLiteral("id_cte")).setAsFloat(id);
    q_.open();
  }
  // An exception leaving a destructor would end the program, so a failing close is swallowed here.
  ~Aberta() {
    try {
      q_.close();
    } catch (...) {
    }
  }
  data::Query& operator*() { return q_; }
  data::Query* operator->() { return &q_; }

 private:
  data::Query& q_;
};

}  // namespace

// The CSRT comes from the environment; when the variable is not set it is empty, and gerarTX2CTe
// then computes no hash.
ContextoTx2CTe ContextoTx2CTe::padrao(const QString& delimitador) {
  return {qEnvironmentVariable("ZORVA_EDOC_CSRT"), delimitador};
}

// An empty state counts as valid, so callers that need one must test for it separately. The list
// is the two-letter codes run together, and a match counts only at an even position: "RJ" is found
// at 4 and accepted, "PM" is found at 1, across SP and MG, and refused. A code added to the list
// must have exactly two letters, or those after it shift to odd positions.
bool UFValida(const QString& uf) {
  if (uf.isEmpty()) return true;
  static const QString lista =
      QStringLiteral("SPMGRJRSSCPRESDFMTMSGOTOBASEALPBPEMARNCEPIPAAMAPFNACRRRO");
  const int i = lista.indexOf(uf.toUpper());
  return i >= 0 && i % 2 == 0;  // position i + 1, counted from 1, is odd
}

// One query object per statement, with its SQL set and prepared once when the reader is made, then
// bound anew for each CT-e.
struct LeitorTx2CTe::Consultas {
  explicit Consultas(data::Session& s)
      : chave(s),
        cabecalho(s),
        infNFe(s),
        infOutros(s),
        compPrest(s),
        carga(s),
        seguro(s),
        docAnteriorEmissor(s),
        docAnterior(s),
        multimodal(s),
        complemento(s),
        complementoComp(s),
        valePedagio(s),
        veiculos(s),
        motoristas(s),
        email(s),
        parametros(s) {
    chave.setSql(QStringLiteral("SELECT chave_acesso FROM zorva_fis.cte WHERE id_cte = :id_cte"));
    cabecalho.setSql(instrucaoTagsCTe());
    infNFe.setSql(instrucaoTagsCTeInfNFe());
    infOutros.setSql(instrucaoTagsCTeInfOutros());
    compPrest.setSql(instrucaoTagsCTeCompPrest());
    carga.setSql(instrucaoTagsCTeCarga());
    seguro.setSql(instrucaoTagsCTeSeguro());
    docAnteriorEmissor.setSql(instrucaoCTeDocAnteriorEmissor());
    docAnterior.setSql(instrucaoCteDocAnterior());
    multimodal.setSql(instrucaoTagsCTeDocMultimodal());
    complemento.setSql(instrucaoTagsCTeComplemento());
    complementoComp.setSql(instrucaoTagsCTeComplementoCompPrest());
    valePedagio.setSql(instrucaoTagsCTeValePedagio());
    veiculos.setSql(instrucaoTagsCTeVeiculos());
    motoristas.setSql(instrucaoTagsCTeMotoristas());
    email.setSql(instrucaoEnvEmail());
    // A NULL flag reads as 0. The row is missing when the CT-e's company has no parameters, which
    // gerarTX2CTe also takes as no hash.
    parametros.setSql(QStringLiteral(
        "SELECT coalesce(p.envia_hash_resp_tecnico, 0) AS envia_hash_resp_tecnico"
        "  FROM zorva_fis.cte c JOIN zorva_nfe.parametros p ON p.codigo_empresa = c.codigo_empresa"
        " WHERE c.id_cte = :id_cte"));
    for (data::Query* q : todas()) q->setPrepared(true);
  }
  // A query added to this struct must be listed here too: the constructor prepares what this
  // returns, and gerarTX2CTe uses it to drop answers left unread.
  QVector<data::Query*> todas() {
    return {&chave,       &cabecalho,  &infNFe,      &infOutros,
            &compPrest,   &carga,      &seguro,      &docAnteriorEmissor,
            &docAnterior, &multimodal, &complemento, &complementoComp,
            &valePedagio, &veiculos,   &motoristas,  &email,
            &parametros};
  }
  data::Query chave, cabecalho, infNFe, infOutros, compPrest, carga, seguro, docAnteriorEmissor,
      docAnterior, multimodal, complemento, complementoComp, valePedagio, veiculos, motoristas,
      email, parametros;
  // The last text's store, sent without waiting; its answer is let go unread.
  data::Pending gravacao;
};

LeitorTx2CTe::LeitorTx2CTe(data::Session& s) : s_(s), q_(std::make_unique<Consultas>(s)) {}
// Defined here because the unique_ptr needs the complete Consultas type to delete it.
LeitorTx2CTe::~LeitorTx2CTe() = default;

void LeitorTx2CTe::gerarTX2CTe(TCTe& cte, const ContextoTx2CTe& c, edocs::LogProgresso& log) {
  // Lines and key are emptied first, so a CT-e refused further down does not keep the text or key
  // of an earlier run.
  cte.CTe = QStringList();
  cte.chave_acesso.clear();
  QStringList& t = cte.CTe;
  const double id = cte.id_cte;
  const QString& d = c.delimitador;
  auto campos = [&](const data::DataSet& ds) {
    edocs::documents::adicionarCamposTX2(t, linha(ds), d);
  };
  // One group per row of the statement.
  auto grupos = [&](data::Query& q, const QString& nome) {
    // A statement without rows adds nothing to the text, not even an empty pair of lines.
    Aberta a(q, id);
    for (a->first(); !a->eof(); a->next()) {
      t << QStringLiteral("incluir") + nome;
      campos(*a);
      t << QStringLiteral("salvar") + nome;
    }
  };

  // A statement that fails, or a CT-e refused, leaves no answer of the others sent with
  // it waiting.
  struct Esquece {
    Consultas& q;
    ~Esquece() {
      // The pending store of the text is not in todas(), so it stays under way when this runs at
      // the end of the function.
      for (data::Query* x : q.todas()) x->forgetSent();
    }
  } esquece{*q_};
  auto envia = [id](data::Query& q) {
    q.paramByName(QStringLiteral("id_cte")).setAsFloat(id);
    q.send();
  };

  // The hash covers this CT-e's key, read before the header that writes it; without a
  // CSRT there is none, and nothing needs reading first.
  QString hash;
  if (!c.csrt.isEmpty()) {
    {
      // The inner block ends the batch before either answer is opened.
      data::SentTogether juntas(s_);
      envia(q_->parametros);
      envia(q_->chave);
    }
    Aberta p(q_->parametros, id);
    Aberta k(q_->chave, id);
    // Three things are needed for a hash: a parameters row, a flag of exactly 1 and a key that is
    // not blank. If one is missing, the hash stays empty and the header is read with an empty
    // hashCSRT.
    const bool comHash = !p->eof() && p->field(0).asInteger() == 1;
    const QString chave = k->eof() ? QString() : k->field(0).asString().trimmed();
    if (comHash && !chave.isEmpty()) hash = edocs::documents::hashCSRT(c.csrt, chave);
  }

  // Every statement of the CT-e goes to the server now, together (reads, one implicit
  // transaction and one sync for them all): it runs them one after another while the
  // rows of the first ones are taken below. The previous documents' statement is read
  // only when the CT-e has a previous documents' issuer; its answer is let go otherwise.
  q_->cabecalho.paramByName(QStringLiteral("hashCSRT")).setAsString(hash);
  {
    // complementoComp is left out because its parameter comes from a row of the complement
    // statement, not yet read at this point.
    data::SentTogether juntas(s_);
    for (data::Query* q :
         {&q_->cabecalho, &q_->infNFe, &q_->infOutros, &q_->compPrest, &q_->carga, &q_->seguro,
          &q_->docAnteriorEmissor, &q_->docAnterior, &q_->multimodal, &q_->complemento,
          &q_->valePedagio, &q_->veiculos, &q_->motoristas, &q_->email})
      envia(*q);
  }

  {
    data::Query& h = q_->cabecalho;
    Aberta a(h, id);
    const QString id3 = a->eof() ? QString() : valor(*a, "id_3");
    // Skips the 3 characters before the key and takes the next 44: "CTe" followed by 44 digits
    // gives just the digits. Without a header row, or with a text of 3 characters or fewer, the
    // key is empty.
    cte.chave_acesso = id3.mid(3, 44);
    // Thrown before the first line is added, so a refused CT-e ends with an empty text. On the way
    // out the header is closed and the other answers sent with it are dropped.
    if (cte.chave_acesso.trimmed().isEmpty())
      throw ErroTx2CTe(QStringLiteral("Atenção! A Chave de acesso não foi gerada corretamente!"));
    t << QStringLiteral("incluirCTe");
    campos(*a);
    t << QStringLiteral("salvarCTe");
  }

  {
    Aberta a(q_->infNFe, id);
    for (a->first(); !a->eof(); a->next()) {
      // The group's name depends on the row: a filled mod_605 makes it InfNF, a NULL one InfNFe,
      // so one statement can yield both kinds in its own row order.
      const QString g = a->fieldByName(QStringLiteral("mod_605")).isNull()
                            ? QStringLiteral("InfNFe")
                            : QStringLiteral("InfNF");
      t << QStringLiteral("incluir") + g;
      campos(*a);
      t << QStringLiteral("salvar") + g;
    }
  }
  grupos(q_->infOutros, QStringLiteral("InfOutros"));
  grupos(q_->compPrest, QStringLiteral("Comp"));
  grupos(q_->carga, QStringLiteral("infQ"));
  grupos(q_->seguro, QStringLiteral("seg"));
  {
    Aberta e(q_->docAnteriorEmissor, id);
    // An if and not a loop: only the first issuer row is written. The document groups go between
    // its fields and its "salvar" line, so they are nested inside the issuer's group.
    if (!e->eof()) {
      t << QStringLiteral("incluiremiDocAnt");
      campos(*e);
      grupos(q_->docAnterior, QStringLiteral("idDocAntEle"));
      t << QStringLiteral("salvaremiDocAnt");
    } else {
      q_->docAnterior.forgetSent();
    }
  }
  grupos(q_->multimodal, QStringLiteral("infCTeMultimodal"));
  {
    Aberta a(q_->complemento, id);
    for (a->first(); !a->eof(); a->next()) {
      t << QStringLiteral("incluirinfCTeComp");
      campos(*a);
      t << QStringLiteral("salvarinfCTeComp");
      const data::Field& k = a->fieldByName(QStringLiteral("id_cte_complemento"));
      // A NULL or zero id means there is no complemented CT-e to look up, and the group stands
      // alone.
      if (!k.isNull() && k.asFloat() > 0) {
        data::Query& cc = q_->complementoComp;
        // Opened once per complement row with that row's id, so it must be closed before the next
        // row binds another. Its groups follow the "salvar" line of the complement instead of
        // being nested in it.
        cc.paramByName(QStringLiteral("id_cte_complemento")).setAsFloat(k.asFloat());
        cc.open();
        for (cc.first(); !cc.eof(); cc.next()) {
          t << QStringLiteral("incluircompComp");
          campos(cc);
          t << QStringLiteral("salvarcompComp");
        }
        cc.close();
      }
    }
  }
  grupos(q_->valePedagio, QStringLiteral("valePed"));
  // Vehicles and drivers are read alike: a row with xCampo_89 filled is written as ObsCont, the
  // others under the name paired with the statement. Both statements therefore have to return that
  // column.
  for (auto [q, nome] : {std::pair{&q_->veiculos, QStringLiteral("veic")},
                         std::pair{&q_->motoristas, QStringLiteral("moto")}}) {
    Aberta a(*q, id);
    for (a->first(); !a->eof(); a->next()) {
      const QString g =
          a->fieldByName(QStringLiteral("xCampo_89")).isNull() ? nome : QStringLiteral("ObsCont");
      t << QStringLiteral("incluir") + g;
      campos(*a);
      t << QStringLiteral("salvar") + g;
    }
  }
  {
    Aberta a(q_->email, id);
    QStringList enderecos;
    for (a->first(); !a->eof(); a->next()) {
      // A row without an address does not stop the CT-e: it adds three red lines to the log,
      // naming the entity to be completed, and the loop goes on.
      const QString email = valor(*a, "EMAIL").trimmed();
      if (!email.isEmpty()) {
        enderecos << edocs::documents::valorTx2(email, d);
        continue;
      }
      const QString entidade = valor(*a, "ENTIDADE");
      log.exibirLog(QStringLiteral("Email não enviado ao ") + entidade, CorLog::Vermelho);
      log.exibirLog(QStringLiteral("Informe o email do tipo Faturamento no cadastro de Entidade - "
                                   "Aba \"Email\""),
                    CorLog::Vermelho);
      log.exibirLog(entidade + QStringLiteral(": ") + valor(*a, "ID_ENTIDADE") +
                        QStringLiteral(" - ") + valor(*a, "NOME"),
                    CorLog::Vermelho);
    }
    // Written even when no address was found, then with nothing after the equals sign; several
    // addresses share this one line, separated by commas.
    t << QStringLiteral("emaildestinatario=") + enderecos.join(u',');
  }
  // The text is kept for reference only (gravarTX2CTe): its store goes to the server
  // without waiting for it, and its answer, a failure included, is let go unread with
  // the next CT-e's store or with the reader.
  try {
    // The pending answer is held in Consultas because it must outlive this call. The text is
    // joined here, after the last group, so the row gets the same lines the caller gets.
    q_->gravacao = s_.sendBeside(kGravaTx2, {{cte.CTe.join(QStringLiteral("\r\n"))},
                                             {double(cte.id_cte), data::FieldType::Float}});
  } catch (const std::exception&) {
    q_->gravacao = data::Pending();  // the send goes on without it
  }
}

// Logs every problem it finds instead of stopping at the first, and returns true only when falha
// was never called. It opens the vehicle and header statements itself, so it does not depend on
// gerarTX2CTe having run before.
bool LeitorTx2CTe::validarTagsCTe(const QString& numero, double id, edocs::LogProgresso& log) {
  bool ok = true;
  const QString erro = QStringLiteral("ERRO TAG CTe ") + numero;
  auto falha = [&](const QString& texto) {
    // ok is still true only at the first problem, so the blank line that sets the errors apart is
    // logged once.
    if (ok) log.exibirLog(QString(), CorLog::Vermelho);
    ok = false;
    log.exibirLog(erro + texto, CorLog::Vermelho);
  };
  {
    Aberta v(q_->veiculos, id);
    if (v->eof())
      log.exibirLog(QStringLiteral("ERRO CTE: ") + numero +
                    QStringLiteral(". É necessário informar um veículo."));
    for (v->first(); !v->eof(); v->next()) {
      const QString placa = valor(*v, "placa_334");
      // Counts characters and not the value: "123456" passes, "1000000" has 7 and fails.
      if (valor(*v, "capKG_336").size() > 6)
        falha(QStringLiteral(".O campo Capacidade (KG) do Veículo ") + placa +
              QStringLiteral(" ultrapassou 6 caracteres."));
      // A vehicle without a state passes, since UFValida accepts an empty text; the owner's state
      // below is treated the same way.
      if (!UFValida(valor(*v, "uf_342")))
        falha(QStringLiteral(".O campo UF Placa do Veículo ") + placa +
              QStringLiteral(" está incorreto."));
      if (!UFValida(valor(*v, "UF_349")))
        falha(QStringLiteral(".O campo UF do Proprietário do Veículo ") + placa +
              QStringLiteral(" está incorreto."));
    }
  }
  const QString base = QStringLiteral(".O campo Base de Cálculo ICMS deverá ser preenchido.");
  const QString aliquota = QStringLiteral(".O campo Alíquota ICMS deverá ser preenchido.");
  const QString imposto = QStringLiteral(".O campo Valor Imposto ICMS deverá ser preenchido.");
  data::Query& h = q_->cabecalho;
  // The statement is shared with gerarTX2CTe and could still hold the hash of the last CT-e. The
  // checks read only tax columns, so an empty one will do.
  h.paramByName(QStringLiteral("hashCSRT")).setAsString(QString());
  Aberta a(h, id);
  // Without a header row there are no taxes to check, and the result rests on the vehicles alone.
  if (a->eof()) return ok;
  auto vazio = [&](const char* nome) { return valor(*a, nome).trimmed().isEmpty(); };
  // Each of the three tax groups is checked only when its own CST column is filled; a blank CST
  // means the group is not in use and its empty values are no error.
  if (!vazio("cst_609")) {
    if (vazio("vBC_610")) falha(base);
    if (vazio("pICMS_611")) falha(aliquota);
    if (vazio("vICMS_612")) falha(imposto);
  }
  if (!vazio("cst_613")) {
    // The text "0.00" counts as not filled, because a group with a reduction needs a rate above
    // zero.
    if (vazio("pRedBC_614") || valor(*a, "pRedBC_614").trimmed() == QLatin1String("0.00"))
      falha(QStringLiteral(".O campo Alíquota Redução ICMS deverá ser preenchido."));
    if (vazio("vBC_615")) falha(base);
    if (vazio("pICMS_616")) falha(aliquota);
    if (vazio("vICMS_617")) falha(imposto);
  }
  if (!vazio("cst_619")) {
    if (vazio("vBCSTRet_620")) falha(base);
    if (vazio("vICMSSTRet_621")) falha(imposto);
    if (vazio("pICMSSTRet_622")) falha(aliquota);
  }
  return ok;
}

// The number is drawn from the sequence before the version is looked at, so each call uses one up
// and returns it, even when no header is written.
qint64 gerarCabecalhoLoteCTe(data::Session& s, QStringList& lista, const QString& versaoCteModal) {
  const qint64 lote = s.execOne(QStringLiteral("SELECT nextval('zorva_fis.sq_cte_numero_lote')"))
                          .value(0, 0)
                          .toLongLong();
  if (versaoCteModal.trimmed() != QLatin1String("4.00")) return lote;
  // For lot 57 the four lines are incluirenviCTe, idLote=57, versao=4.00 and salvarenviCTe. They
  // are appended, so a caller that wants them ahead of the documents must call this first.
  lista << QStringLiteral("incluirenviCTe") << QStringLiteral("idLote=") + QString::number(lote)
        << QStringLiteral("versao=") + versaoCteModal << QStringLiteral("salvarenviCTe");
  return lote;
}

// Unlike the store at the end of gerarTX2CTe, this one waits for the server and commits in its own
// transaction. A failure is not reported to the caller.
void gravarTX2CTe(data::Session& s, const TCTe& cte) {
  try {
    data::Transaction tx(s);
    s.exec(kGravaTx2,
           {{cte.CTe.join(QStringLiteral("\r\n"))}, {double(cte.id_cte), data::FieldType::Float}});
    tx.commit();
  } catch (const std::exception&) {
    // The text is kept for reference only; the send goes on without it.
  }
}

int documentoEmitidoForaSistema(data::Session& s, double id_cte) {
  const data::Result r = s.exec(
      QStringLiteral("SELECT coalesce(g.documento_emitido_fora_sistema, 0) FROM zorva_fis.cte c"
                     " JOIN zorva_fis.categoria_cte g ON g.id_categoria_cte = c.id_categoria_cte"
                     " WHERE c.id_cte = $1"),
      {{id_cte, data::FieldType::Float}});
  // A CT-e that does not exist, one without a matching category and one whose flag is NULL or 0
  // all give 0, so the caller cannot tell them apart.
  return r.rowCount() == 0 ? 0 : r.value(0, 0).toInt();
}

}  // namespace cte
