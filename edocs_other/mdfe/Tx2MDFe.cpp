/*
 * Builds the TX2 text of one MDF-e, a list of "incluir…"/"salvar…" blocks with field lines between
 * them, from a fixed set of SQL statements. LeitorTx2MDFe keeps those statements ready and binds
 * them anew for each MDF-e. gerarTX2MDFe first settles the technical-note flags and the CSRT hash,
 * then writes the header, which also yields the access key, and then the groups in a fixed order.
 * The finished text goes into the record and, through gravarTX2MDFe, into the row as a copy whose
 * failure does not stop the run.
 */
#include "edocs_other/mdfe/Tx2MDFe.h"

#include <QVector>
#include <optional>

#include "edocs/rules/Tx2NFe.h"
#include "edocs_other/mdfe/InstrucoesTx2MDFe.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/Session.h"

namespace mdfe {

using edocs::documents::LinhaTx2;

namespace {

// The current row with its names in upper case, as the host's database reports the
// statements' aliases (and as the NF-e's lines go out).
LinhaTx2 linha(const data::DataSet& ds) {
  LinhaTx2 l;
  const int n = ds.fieldCount();
  l.reserve(n);
  for (int i = 0; i < n; ++i) {
    const data::Field& f = ds.field(i);
    // A NULL column becomes nullopt and so stays distinguishable from an empty string.
    l.push_back({f.fieldName().toUpper(),
                 f.isNull() ? std::nullopt : std::optional<QString>(f.asString())});
  }
  return l;
}

// Opens the statement for the MDF-e and closes it again whatever happens.
class Aberta {
 public:
  // Opening happens in the constructor, so every parameter other than ID_MDFE must be bound before
  // an Aberta is created. Statements without an ID_MDFE parameter are accepted.
  Aberta(data::Query& q, double id) : q_(q) {
    if (data::Param* p = q_.params().find(QStringLiteral("ID_MDFE"))) p->setAsInteger(qint64(id));
    q_.open();
  }
  // Exceptions are swallowed because one leaving a destructor ends the program, and this also runs
  // while another error is unwinding. The closing lets the same query object be opened again for
  // the next city, insurance or MDF-e.
  ~Aberta() {
    try {
      q_.close();
    } catch (...) {
    }
  }
  data::Query* operator->() { return &q_; }
  data::Query& operator*() { return q_; }

 private:
  data::Query& q_;
};

bool temParametro(data::Query& q, const char* nome) {
  return q.params().find(QLatin1String(nome)) != nullptr;
}

}  // namespace

// An unset environment variable gives an empty csrt, which gerarTX2MDFe takes as no hash.
ContextoTx2MDFe ContextoTx2MDFe::padrao(const QString& delimitador, const QString& ambiente) {
  return {qEnvironmentVariable("ZORVA_EDOC_CSRT"), delimitador, ambiente};
}

// A technical note is in force when its date lies after 2021-01-01 and not after the server's
// present time. A NULL date gives false through the coalesce, and an unknown id_mdfe gives no row
// and also false.
bool notaTecnicaVigente(data::Session& s, const QString& nota, const QString& versao,
                        double id_mdfe, const QString& ambiente) {
  // Only the first letter is used, in upper case further down: " homologacao" becomes "H", and a
  // blank environment counts as "P".
  const QString letra =
      ambiente.trimmed().isEmpty() ? QStringLiteral("P") : ambiente.trimmed().left(1);
  const data::Result r =
      s.exec(QStringLiteral(
                 "SELECT coalesce(d > timestamp '2021-01-01' AND d <= sysdate(), false)"
                 "  FROM zorva_fis.mdfe m"
                 "  CROSS JOIN LATERAL (SELECT zorva_pdv.datavigencianotatecnica(CAST($2 AS text),"
                 "    m.codigo_empresa, coalesce(m.modelo_codigo_documento, '58'),"
                 "    CAST($3 AS text), CAST($4 AS text)) AS d) v"
                 " WHERE m.id_mdfe = $1"),
             {{id_mdfe, data::FieldType::Float}, {nota}, {versao}, {letra.toUpper()}});
  return r.rowCount() > 0 && r.value(0, 0).toBool();
}

NotasTecnicasMDFe notasTecnicasMDFe(data::Session& s, double id, const QString& ambiente) {
  NotasTecnicasMDFe n;
  n.nt2021001 =
      notaTecnicaVigente(s, QStringLiteral("2021.001"), QStringLiteral("1.01"), id, ambiente);
  n.nt2021002 =
      notaTecnicaVigente(s, QStringLiteral("2021.002"), QStringLiteral("1.02"), id, ambiente);
  n.nt2022001 =
      notaTecnicaVigente(s, QStringLiteral("2022.001"), QStringLiteral("1.00"), id, ambiente);
  return n;
}

// One query object per statement, with the SQL set once. They must be separate objects because
// some are open together: descarga stays open while cte, ct, nfe and nf run for its city, and
// seguro while averbacao runs.
struct LeitorTx2MDFe::Consultas {
  explicit Consultas(data::Session& s)
      : chave(s),
        parametros(s),
        cabecalho(s),
        carregamento(s),
        percurso(s),
        descarga(s),
        cte(s),
        ct(s),
        nfe(s),
        nf(s),
        lacre(s),
        rodo(s),
        ciot(s),
        condutor(s),
        reboque(s),
        pedagio(s),
        contratante(s),
        seguro(s),
        averbacao(s),
        pagamento(s),
        componente(s),
        prazo(s) {
    chave.setSql(
        QStringLiteral("SELECT chave_acesso FROM zorva_fis.mdfe WHERE id_mdfe = :ID_MDFE"));
    // The inner join gives no row when the company has no parameters; that and a NULL setting both
    // mean that no hash is sent.
    parametros.setSql(QStringLiteral(
        "SELECT coalesce(p.envia_hash_resp_tecnico, 0) AS envia_hash_resp_tecnico"
        "  FROM zorva_fis.mdfe m JOIN zorva_nfe.parametros p ON p.codigo_empresa = m.codigo_empresa"
        " WHERE m.id_mdfe = :ID_MDFE"));
    cabecalho.setSql(instrucaoTagsMDFe());
    carregamento.setSql(instrucaoTagsMDFeMunicipioCarregamento());
    percurso.setSql(instrucaoTagsMDFePercurso());
    descarga.setSql(instrucaoTagsMunicipioDescarga());
    cte.setSql(instrucaoTagsMDFeCTe());
    ct.setSql(instrucaoTagsMDFeCT());
    nfe.setSql(instrucaoTagsMDFeNFe());
    nf.setSql(instrucaoTagsMDFeNF());
    lacre.setSql(instrucaoTagsMDFeLacre());
    rodo.setSql(instrucaoTagsMDFeModalRodoviario());
    ciot.setSql(instrucaoTagsMDFeCiotRodoviario());
    condutor.setSql(instrucaoTagsMDFeCondutor());
    reboque.setSql(instrucaoTagsMDFeReboque());
    pedagio.setSql(instrucaoTagsMDFeValePedagio());
    contratante.setSql(instrucaoTagsMDFeContratante());
    seguro.setSql(instrucaoTagsMDFeSeguro());
    averbacao.setSql(instrucaoTagsMDFeAverbacao());
    pagamento.setSql(instrucaoTagsMDFeInfPag());
    componente.setSql(instrucaoTagsMDFeComp());
    prazo.setSql(instrucaoTagsMDFeInfPrazo());
  }
  data::Query chave, parametros, cabecalho, carregamento, percurso, descarga, cte, ct, nfe, nf,
      lacre, rodo, ciot, condutor, reboque, pedagio, contratante, seguro, averbacao, pagamento,
      componente, prazo;
};

LeitorTx2MDFe::LeitorTx2MDFe(data::Session& s) : s_(s), q_(std::make_unique<Consultas>(s)) {}
// Defined here, where Consultas is a complete type, because the unique_ptr needs that to delete
// it.
LeitorTx2MDFe::~LeitorTx2MDFe() = default;

// The record's text and key are cleared first, so a failure cannot leave those of an earlier run.
// The lines gather in a local list and reach m.MDFe only at the end, while m.chave_acesso is set
// as soon as the header is written.
void LeitorTx2MDFe::gerarTX2MDFe(TMDFe& m, qint64 lote, const ContextoTx2MDFe& c) {
  m.MDFe = QStringList();
  m.chave_acesso.clear();
  QStringList t;
  const double id = m.id_mdfe;
  const QString& d = c.delimitador;
  const NotasTecnicasMDFe nt = notasTecnicasMDFe(s_, id, c.ambiente);
  // Statements differ in which of these flags they declare, hence the test before each binding.
  // Only grupos calls this, so a statement opened directly through Aberta does not receive them.
  auto flags = [&](data::Query& q) {
    if (temParametro(q, "NT_2021_001"))
      q.paramByName(QStringLiteral("NT_2021_001")).setAsInteger(nt.nt2021001 ? 1 : 0);
    if (temParametro(q, "NT_2021_002"))
      q.paramByName(QStringLiteral("NT_2021_002")).setAsInteger(nt.nt2021002 ? 1 : 0);
    if (temParametro(q, "NT_2022_001"))
      q.paramByName(QStringLiteral("NT_2022_001")).setAsInteger(nt.nt2022001 ? 1 : 0);
  };
  auto campos = [&](const data::DataSet& ds) {
    edocs::documents::adicionarCamposTX2(t, linha(ds), d);
  };
  // One group per row of the statement; none without rows, and none for a row with no
  // value (a road modal without its vehicle): no empty block lines.
  auto grupos = [&](data::Query& q, const QString& abre, const QString& fecha) {
    // Must precede the opening, since Aberta runs the statement at once.
    flags(q);
    Aberta a(q, id);
    for (a->first(); !a->eof(); a->next()) {
      QStringList linhas;
      edocs::documents::adicionarCamposTX2(linhas, linha(*a), d);
      if (linhas.isEmpty()) continue;
      t << abre << linhas << fecha;
    }
  };
  // For names that follow the usual pattern: "lacres" gives "incluirlacres" and "salvarlacres".
  // Groups whose tags are all upper case call grupos directly.
  auto grupo = [&](data::Query& q, const QString& nome) {
    grupos(q, QStringLiteral("incluir") + nome, QStringLiteral("salvar") + nome);
  };

  // The hash covers this MDF-e's key, read before the header that writes it.
  QString hash;
  {
    Aberta p(q_->parametros, id);
    const bool envia = !p->eof() && p->field(0).asInteger() == 1;
    if (envia && !c.csrt.isEmpty()) {
      Aberta k(q_->chave, id);
      const QString chave = k->eof() ? QString() : k->field(0).asString().trimmed();
      if (!chave.isEmpty()) hash = edocs::documents::hashCSRT(c.csrt, chave);
    }
  }

  {
    data::Query& h = q_->cabecalho;
    // Bound even when empty, so a hash from the previous MDF-e never stays in the reused query.
    h.paramByName(QStringLiteral("hashCSRT")).setAsString(hash);
    Aberta a(h, id);
    const data::Field* f = a->eof() ? nullptr : a->findField(QStringLiteral("id_3"));
    const QString id3 = f && !f->isNull() ? f->asString() : QString();
    // Skips the four-character prefix of the id and takes the 44 characters of the key: from a
    // 48-character "MDFe…" value, positions 4 to 47. No header row or a NULL id leaves it empty,
    // and the exception then comes before any line is written.
    const QString chave = id3.mid(4, 44);
    if (chave.trimmed().isEmpty())
      throw ErroTx2MDFe(QStringLiteral("Atenção! A Chave de acesso não foi gerada corretamente!"));
    t << QStringLiteral("incluirenviMDFe") << QStringLiteral("idLote=") + QString::number(lote)
      << QStringLiteral("versao=3.00");
    campos(*a);
    t << QStringLiteral("salvarenviMDFe");
    m.chave_acesso = chave;
  }

  grupo(q_->carregamento, QStringLiteral("infMunCarrega"));
  grupo(q_->percurso, QStringLiteral("infPercurso"));
  {
    Aberta a(q_->descarga, id);
    for (a->first(); !a->eof(); a->next()) {
      const QString municipio = a->fieldByName(QStringLiteral("cMunDescarga_46")).asString();
      // Written for each city row, even if none of the four document groups below returns
      // anything.
      t << QStringLiteral("incluirinfMunDescarga");
      campos(*a);
      for (auto [q, nome] : {std::pair{&q_->cte, "infCTe"}, std::pair{&q_->ct, "infCT"},
                             std::pair{&q_->nfe, "infNFe"}, std::pair{&q_->nf, "infNF"}}) {
        // The document statements are filtered by the city of the outer row, so the code has to be
        // bound before grupo opens each one. The documents thereby land inside their own city's
        // block.
        q->paramByName(QStringLiteral("CODIGO_MUNICIPIO_IBGE")).setAsString(municipio);
        grupo(*q, QLatin1String(nome));
      }
      t << QStringLiteral("salvarinfMunDescarga");
    }
  }
  grupo(q_->lacre, QStringLiteral("lacres"));
  grupo(q_->rodo, QStringLiteral("Rodo"));
  grupos(q_->ciot, QStringLiteral("INCLUIRINFCIOT"), QStringLiteral("SALVARINFCIOT"));
  grupo(q_->condutor, QStringLiteral("condutor"));
  grupo(q_->reboque, QStringLiteral("veicReboque"));
  grupo(q_->pedagio, QStringLiteral("disp"));
  grupos(q_->contratante, QStringLiteral("INCLUIRINFCONTRATANTE"),
         QStringLiteral("SALVARINFCONTRATANTE"));
  {
    Aberta a(q_->seguro, id);
    for (a->first(); !a->eof(); a->next()) {
      t << QStringLiteral("incluirseg");
      campos(*a);
      data::Query& av = q_->averbacao;
      // Ties the endorsement statement to the current insurance row; it must be set before grupos
      // opens it, so that the NAVER groups fall between this row's "incluirseg" and "salvarseg".
      av.paramByName(QStringLiteral("ID_MDFE_SEGURO"))
          .setAsInteger(qint64(a->fieldByName(QStringLiteral("id_mdfe_seguro")).asFloat()));
      grupos(av, QStringLiteral("INCLUIRNAVER"), QStringLiteral("SALVARNAVER"));
      t << QStringLiteral("salvarseg");
    }
  }
  grupo(q_->pagamento, QStringLiteral("infPag"));
  grupo(q_->componente, QStringLiteral("Comp"));
  grupo(q_->prazo, QStringLiteral("infPrazo"));

  m.MDFe = t;
  gravarTX2MDFe(s_, m);
}

void gravarTX2MDFe(data::Session& s, const TMDFe& m) {
  try {
    data::Transaction tx(s);
    // The lines are joined by CRLF with none after the last: two lines "a" and "b" are stored as
    // a, CRLF, b. The list in the record itself is not altered.
    s.exec(QStringLiteral("UPDATE zorva_fis.mdfe SET arquivo_tx2 = $1 WHERE id_mdfe = $2"),
           {{m.MDFe.join(QStringLiteral("\r\n"))}, {double(m.id_mdfe), data::FieldType::Float}});
    tx.commit();
  } catch (const std::exception&) {
    // The text is kept for reference only; the send goes on without it.
  }
}

}  // namespace mdfe
