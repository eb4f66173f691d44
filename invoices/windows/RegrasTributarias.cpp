/*
 * Judges tax situations, CFOPs and credit codes of an entry item against the tables of the session
 * passed in, and computes the parts of the DIFAL. Each check reads its row through Consulta and
 * reports in its own message; the situation checks then also set the item's fields and boxes
 * through the views they were given. For them an unknown code returns before any control is
 * changed. The DIFAL functions touch no control: form, percentage, base and value are separate
 * steps, and the value needs the base.
 */
#include "invoices/windows/RegrasTributarias.h"

#include <cmath>

#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/Session.h"
#include "platform/widgets/Dialogs.h"

namespace regras {

namespace {

// A field's value as a number (null reads as 0).
double num(const VistaCampo& c) { return c.valor().toDouble(); }

bool positivo(const VistaCampo& c) { return num(c) > 0; }

// One statement for one call, on the session passed, with bound values.
struct Consulta {
  // The calls have an order: param for each marker of the SQL, then abre, then vazia, and campo
  // once a row is known to be there. param and abre return the object so that they can be chained.
  data::Query q;
  Consulta(data::Session& db, const char* sql) : q(db) { q.setSql(QString::fromUtf8(sql)); }
  Consulta& param(const char* nome, const QVariant& v) {
    q.paramByName(QString::fromLatin1(nome)).setValue(v);
    return *this;
  }
  Consulta& abre() {
    q.open();
    return *this;
  }
  bool vazia() const { return q.isEmpty(); }
  const data::Field& campo(const char* nome) const {
    return q.fieldByName(QString::fromUtf8(nome));
  }
};

void erro(const char* texto) { widgets::Dialogs::error(QString::fromUtf8(texto)); }

// The rate field shut: disabled on the menu colour, rate and value zeroed.
void travaAliquota(VistaCampo& aliquota, VistaCampo& valor) {
  // Only the rate is disabled. The value is zeroed, but its colour and read-only state are left to
  // the box handling in the callers.
  aliquota.defineHabilitado(false);
  aliquota.defineCor(CorCampo::Menu);
  aliquota.defineValor(0);
  valor.defineValor(0);
}

// Gives back the field but not its contents: a rate zeroed by travaAliquota stays 0 until it is
// set again.
void liberaAliquota(VistaCampo& aliquota) {
  aliquota.defineHabilitado(true);
  aliquota.defineCor(CorCampo::Janela);
}

// A box that the situation allows (enabled) or not (disabled and unchecked).
void habilitaCaixa(VistaCaixa& caixa, bool permite) {
  // The box is only ever cleared here, so an allowed box keeps the user's choice. Callers read
  // marcada() after this call, when a forbidden box already counts as unchecked.
  caixa.defineHabilitada(permite);
  if (!permite) caixa.defineMarcada(false);
}

// A number as the messages write it: without decimals when it has none.
QString numero(const QVariant& v) { return QString::number(v.toDouble(), 'g', 15); }

}  // namespace

// ---- field states ---------------------------------------------------------------------

bool HabilitaCampoPorCheck(VistaCampo& campo, VistaCaixa* caixa) {
  if (!caixa) return true;
  const bool marcada = caixa->marcada();
  campo.defineSomenteLeitura(!marcada);
  campo.defineCor(marcada ? CorCampo::Destacado : CorCampo::Travado);
  return true;
}

// The box can be used only while the first two amounts are both above zero. With 100 and 0 it is
// disabled and unchecked and the third field is locked; with 100 and 18 it is enabled, and the
// third field opens once the box is checked. Without a box the third field is left alone.
bool HabilitaCheckPorValores(VistaCampo& primeiro, VistaCampo& segundo, VistaCampo& terceiro,
                             VistaCaixa* caixa) {
  if (!caixa) return true;
  const bool ambos = positivo(primeiro) && positivo(segundo);
  habilitaCaixa(*caixa, ambos);
  const bool libera = caixa->marcada() && ambos;
  terceiro.defineSomenteLeitura(!libera);
  terceiro.defineCor(libera ? CorCampo::Destacado : CorCampo::Travado);
  return true;
}

// ---- situations ---------------------------------------------------------------------

bool ValidaSituacaoTributariaICMS(data::Session& db, const QString& situacao, bool verificaValores,
                                  VistaCampo& aliquota, double transferencia, VistaCampo& valor,
                                  VistaCaixa* caixa, const QString& categoria,
                                  double regimeEspecial) {
  // A category text that is no whole number is looked up as 0: "12" gives 12, "12a" gives 0. If no
  // row answers, ressarcimento is 0, which leaves the warnings below switched on.
  bool numerica = false;
  const qint64 chave = categoria.trimmed().toLongLong(&numerica);
  Consulta cat(db,
               "SELECT ressarcimento_st FROM zorva_mat.categoria_nota_entrada"
               " WHERE sequencial_categoria_entrada = :categoria");
  cat.param("categoria", numerica ? chave : 0).abre();
  const double ressarcimento = cat.vazia() ? 0 : cat.campo("RESSARCIMENTO_ST").asFloat();

  Consulta sit(db,
               "SELECT codigo_tipo_tributacao, diferimento FROM zorva_fis.situacao_tributaria"
               " WHERE codigo_situacao_tributaria = :situacao");
  sit.param("situacao", situacao).abre();
  if (sit.vazia()) {
    erro("Código Situação Tributária de ICMS não cadastrado. Por Favor verifique!");
    return false;
  }
  const bool tributada = sit.campo("CODIGO_TIPO_TRIBUTACAO").asFloat() == 1;
  const bool diferida = sit.campo("DIFERIMENTO").asFloat() != 0;

  // The messages warn; they do not refuse the situation.
  if (ressarcimento == 0 && verificaValores && tributada) {
    // At most one warning appears: the value is looked at only when the rate is above zero, and a
    // deferred situation may have a rate without a value.
    if (!positivo(aliquota))
      erro("A alíquota de ICMS deve ser maior que zero. Por favor verifique!");
    else if (!positivo(valor) && !diferida)
      erro("O valor de ICMS deve ser maior que zero. Por favor verifique!");
  }

  // The two are not opposites: semFlags needs both arguments at 0 and comFlag needs one at exactly
  // 1, so 2 together with 0 satisfies neither.
  const bool semFlags = transferencia == 0 && regimeEspecial == 0;
  const bool comFlag = transferencia == 1 || regimeEspecial == 1;
  const bool codigo090 = situacao == QLatin1String("090");
  // A taxed situation keeps its rate open. An untaxed one loses it under a flag unless the code is
  // 090, and without flags only when values are not being checked. So an untaxed code other than
  // 090 with transferencia 1 is locked and zeroed, while with both flags 0 and verificaValores
  // true it stays open.
  if (!tributada && ((!verificaValores && semFlags) || (comFlag && !codigo090)))
    travaAliquota(aliquota, valor);
  else
    liberaAliquota(aliquota);

  if (caixa) {
    // Code 090 under a flag is the one untaxed case that may use the box, matching the exception
    // made for its rate above.
    const bool permite = tributada || (comFlag && codigo090);
    habilitaCaixa(*caixa, permite);
    const bool marcada = caixa->marcada();
    valor.defineCor(marcada && permite ? CorCampo::Destacado : CorCampo::Travado);
    // Two read-only rules meet here: read-only unless the box is checked on a taxed
    // situation (the rule the colours follow), and read-only only for an unchecked box
    // of code 090 under a flag. The second is the one in force, so a taxed situation's
    // value stays editable with the box unchecked, though painted locked.
    valor.defineSomenteLeitura(!marcada && comFlag && codigo090);
  }
  return true;
}

// Unlike in the ICMS check, a missing rate or value refuses the situation. Every refusal returns
// before the fields are changed, so after false the controls still have the state they had.
bool ValidaSituacaoTributariaIPI(data::Session& db, const QString& situacao, bool verificaValores,
                                 VistaCampo& aliquota, VistaCampo& valor, VistaCaixa* caixa) {
  Consulta sit(db,
               "SELECT operacao, codigo_tipo_tributacao, tributado_aliquota_zero"
               " FROM zorva_fis.situacao_tributaria_ipi WHERE codigo_situacao_ipi = :situacao");
  sit.param("situacao", situacao).abre();
  if (sit.vazia()) {
    erro("Código Situação Tributária de IPI não cadastrado. Por Favor verifique!");
    return false;
  }
  if (sit.campo("OPERACAO").asString() != QLatin1String("E")) {
    erro(
        "Código Situação Tributária de IPI informado não é de operações de entrada. Por Favor "
        "verifique!");
    return false;
  }
  const bool tributada = sit.campo("CODIGO_TIPO_TRIBUTACAO").asFloat() == 1;
  const double aliquotaZero = sit.campo("TRIBUTADO_ALIQUOTA_ZERO").asFloat();

  // A taxed situation with TRIBUTADO_ALIQUOTA_ZERO 1 skips these tests, so a rate and a value of 0
  // are accepted for it.
  if (tributada && aliquotaZero == 0 && verificaValores) {
    if (!positivo(aliquota)) {
      erro("A alíquota de IPI deve ser maior que zero. Por favor verifique!");
      return false;
    }
    if (!positivo(valor)) {
      erro("O valor de IPI deve ser maior que zero. Por favor verifique!");
      return false;
    }
  }

  // verificaValores alone keeps the rate open, even for an untaxed situation. Without it, type 1
  // with TRIBUTADO_ALIQUOTA_ZERO 0 is open, while type 2, or type 1 with TRIBUTADO_ALIQUOTA_ZERO
  // 1, is locked and zeroed.
  if ((tributada && aliquotaZero != 1) || verificaValores)
    liberaAliquota(aliquota);
  else
    travaAliquota(aliquota, valor);

  // The value can be typed over only with the box checked on a taxed situation; a zero-rated type
  // 1 still counts as taxed here. Without a box the value's colour and read-only state are not
  // touched.
  if (caixa) {
    habilitaCaixa(*caixa, tributada);
    const bool libera = caixa->marcada() && tributada;
    valor.defineSomenteLeitura(!libera);
    valor.defineCor(libera ? CorCampo::Destacado : CorCampo::Travado);
  }
  return true;
}

// One situation code governs both taxes, so a missing rate or value of either one refuses the
// pair. The two early returns leave the controls alone; after them the answer is held in resposta,
// because the boxes are set even when the amounts were refused.
bool ValidaSituacaoTributariaPisCofins(data::Session& db, const QString& situacao,
                                       bool verificaValores, VistaCampo& aliquotaPis,
                                       VistaCampo& valorPis, VistaCampo& aliquotaCofins,
                                       VistaCampo& valorCofins, VistaCaixa* caixaPis,
                                       VistaCaixa* caixaCofins) {
  Consulta sit(db,
               "SELECT operacao, codigo_tipo_tributacao, tributado_aliquota_zero"
               " FROM zorva_fis.situacao_tributaria_pis_cofins"
               " WHERE codigo_situacao_pis_cofins = :situacao");
  sit.param("situacao", situacao).abre();
  if (sit.vazia()) {
    erro("Código Situação Tributária de PIS/Cofins não cadastrado. Por Favor verifique!");
    return false;
  }
  if (sit.campo("OPERACAO").asString() != QLatin1String("E")) {
    erro(
        "Código Situação Tributária de PIS/Cofins informado não é de operações de entrada. Por "
        "Favor verifique!");
    return false;
  }
  const double tipo = sit.campo("CODIGO_TIPO_TRIBUTACAO").asFloat();
  const double aliquotaZero = sit.campo("TRIBUTADO_ALIQUOTA_ZERO").asFloat();
  VistaCampo* const campos[] = {&aliquotaPis, &valorPis, &aliquotaCofins, &valorCofins};

  bool resposta = true;
  if (tipo == 1 && aliquotaZero == 0 && verificaValores &&
      (!positivo(aliquotaPis) || !positivo(aliquotaCofins))) {
    erro("A alíquota de PIS/Cofins deve ser maior que zero. Por favor verifique!");
    resposta = false;
  } else if (tipo == 1 && aliquotaZero == 0 && verificaValores &&
             (!positivo(valorPis) || !positivo(valorCofins))) {
    erro("O valor de PIS/Cofins deve ser maior que zero. Por favor verifique!");
    resposta = false;
  } else if (tipo == 2 || aliquotaZero == 1) {
    // All four fields are shut, the values included, where travaAliquota would disable only the
    // rate. Types 1 and 3 also arrive here when TRIBUTADO_ALIQUOTA_ZERO is 1.
    for (VistaCampo* c : campos) {
      c->defineHabilitado(false);
      c->defineCor(CorCampo::Menu);
      c->defineValor(0);
    }
  } else if (tipo == 1 || tipo == 3) {
    // Type 3 is opened without a test of its amounts, even when verificaValores is true; type 1
    // gets here only if its amounts passed or were not to be checked.
    for (VistaCampo* c : campos) liberaAliquota(*c);
  } else {
    resposta = false;  // a type that allows nothing: no message
  }

  const bool permite = tipo == 1 || tipo == 3;
  const std::pair<VistaCaixa*, VistaCampo*> caixas[] = {{caixaPis, &valorPis},
                                                        {caixaCofins, &valorCofins}};
  // Each box governs its own tax's value, and either may be missing. A box that is not permitted
  // has just been unchecked, so testing marcada alone for read-only also covers the types that do
  // not allow it.
  for (const auto& [caixa, valor] : caixas) {
    if (!caixa) continue;
    habilitaCaixa(*caixa, permite);
    const bool marcada = caixa->marcada();
    valor->defineCor(marcada && permite ? CorCampo::Destacado : CorCampo::Travado);
    valor->defineSomenteLeitura(!marcada);
  }
  return resposta;
}

// ---- CFOP and credit ------------------------------------------------------------------

bool ValidaCFOPEntrada(data::Session& db, const QVariant& cfop) {
  // A null CFOP finds no row, since nothing equals null in SQL, and gets the same message as an
  // unknown one.
  Consulta c(db,
             "SELECT operacao FROM zorva_mat.natureza_operacao"
             " WHERE codigo_natureza_operacao = :cfop");
  c.param("cfop", cfop).abre();
  if (c.vazia()) {
    erro("É necessário informar um CFOP válido! Por favor verifique!");
    return false;
  }
  if (c.campo("OPERACAO").asString() != QLatin1String("E")) {
    erro("O CFOP informado não é de Entrada! Por favor, verifique! ");
    return false;
  }
  return true;
}

namespace {

// The credit code among those of the credit table that its per-CFOP table allows.
bool validaCreditoCFOP(data::Session& db, const char* sql, const char* mensagem,
                       VistaCampo& descricao, const QVariant& cfop, const QVariant& codigo) {
  // The SQL passed in must use the markers :cfop and :codigo and return a column named Descrição.
  // A row means that the credit code exists and is listed for the CFOP; its text goes to the
  // description field.
  Consulta c(db, sql);
  c.param("cfop", cfop).param("codigo", codigo).abre();
  if (!c.vazia()) {
    descricao.defineValor(c.campo("Descrição").value());
    return true;
  }
  // Cleared so that the text of an earlier code does not stay beside a refused one. In the
  // message, numero writes a CFOP held as 1102.0 as 1102, and a null one as 0.
  descricao.defineValor(QVariant());
  widgets::Dialogs::error(QString::fromUtf8(mensagem) + numero(cfop) + QStringLiteral("! "));
  return false;
}

}  // namespace

// The inner join asks both tables at once: a credit type that exists but is not linked to the CFOP
// gives no row and is refused like an unknown code.
bool ValidaTipoCreditoCFOP(data::Session& db, VistaCampo& descricao, const QVariant& cfop,
                           const QVariant& codigo) {
  return validaCreditoCFOP(
      db,
      " SELECT /*PRG #1757*/ t.codigo_credito, t.descricao AS \"Descrição\""
      " FROM zorva_fis.tipo_credito_pis_cofins t"
      " JOIN zorva_fis.tipo_credito_cfop c ON c.codigo_tipo_credito = t.codigo_credito"
      " WHERE c.codigo_natureza_operacao = :cfop AND t.codigo_credito = :codigo"
      " ORDER BY t.codigo_credito",
      "Tipo de Crédito não permitido para o CFOP ", descricao, cfop, codigo);
}

// Takes the same path as the credit type, on a separate pair of tables, so a CFOP that allows a
// type says nothing about its bases.
bool ValidaBaseCreditoCFOP(data::Session& db, VistaCampo& descricao, const QVariant& cfop,
                           const QVariant& codigo) {
  return validaCreditoCFOP(
      db,
      " SELECT /*PRG #1757*/ b.codigo_credito, b.descricao AS \"Descrição\""
      " FROM zorva_fis.base_credito_pis_cofins b"
      " JOIN zorva_fis.base_credito_cfop c ON c.codigo_base_credito = b.codigo_credito"
      " WHERE c.codigo_natureza_operacao = :cfop AND b.codigo_credito = :codigo"
      " ORDER BY b.codigo_credito",
      "Base de Crédito não permitido para o CFOP ", descricao, cfop, codigo);
}

bool ValidaPessoaFisicaPisCofins(data::Session& db, const QString& situacao,
                                 const QVariant& fornecedor) {
  // The supplier's person type is its entity's; a supplier without an entity row
  // answers with its own.
  Consulta c(db,
             "SELECT COALESCE(e.tipo_entidade, f.tipo_entidade) AS tipo_entidade,"
             "       s.permite_pessoa_fisica"
             "  FROM zorva_mat.fornecedor f"
             "  LEFT JOIN zorva_ven.entidade e ON e.id_entidade = f.id_entidade"
             " CROSS JOIN zorva_fis.situacao_tributaria_pis_cofins s"
             " WHERE f.codigo_fornecedor = :fornecedor"
             "   AND s.codigo_situacao_pis_cofins = :situacao");
  c.param("fornecedor", fornecedor).param("situacao", situacao).abre();
  // The cross join gives a row only if both the supplier and the situation exist, so an unknown or
  // null one of either is accepted here. ValidaSituacaoTributariaPisCofins is the check that
  // reports an unknown situation.
  if (c.vazia() || c.campo("TIPO_ENTIDADE").asString() != QLatin1String("F")) return true;
  const data::Field& permite = c.campo("PERMITE_PESSOA_FISICA");
  // Permission has to be stated: a null PERMITE_PESSOA_FISICA refuses just as 0 does.
  if (!permite.isNull() && permite.asFloat() != 0) return true;
  widgets::Dialogs::message(
      widgets::MsgIcon::Warning, QStringLiteral("..:: Atenção ::.."),
      QStringLiteral("Situação Tributária ") + situacao +
          QStringLiteral(" de Pis/Cofins não permitida para pessoa física!") + QLatin1Char('\r') +
          QStringLiteral("Verifique o parâmetro \"Permite Lançamento para Pessoa Fisica\" no "
                         "cadastro de Situação Tributária de Pis/Cofins."));
  return false;
}

// ---- DIFAL ------------------------------------------------------------------------------

QString BuscaFormaCalculoDifal(data::Session& db, const EntradaFormaDifal& e) {
  // A parameter row's establishment nature, classification, fiscal classification and
  // CFOP match when the row leaves them at 0 (or null), when the item gives 0 or
  // nothing, or when both are equal; its situation likewise with "0". The more of
  // nature, classification and fiscal classification a row fills, the earlier it
  // comes (rows of one pattern in the order they were registered). The
  // classification's exception and the supplier's form come after every parameter row.
  Consulta c(db, R"SQL(
SELECT forma FROM (
  SELECT p.difal_forma_calculo AS forma,
         CASE WHEN n AND k AND f THEN 0
              WHEN n AND k THEN 1
              WHEN n AND f THEN 2
              WHEN k AND f THEN 3
              WHEN n THEN 4
              WHEN f THEN 5
              WHEN k THEN 6
              ELSE 7 END AS ordem,
         p.id_parametro_imp_ent_icms AS desempate
    FROM zorva_fis.parametro_imp_ent_icms p
   CROSS JOIN LATERAL (SELECT COALESCE(p.natureza_estabelecimento, 0) <> 0 AS n,
                              COALESCE(p.enquadramento_estabelecimento, 0) <> 0 AS k,
                              COALESCE(p.id_classificacao_fiscal, 0) <> 0 AS f) preenche
   WHERE (COALESCE(p.natureza_estabelecimento, 0) = 0
          OR COALESCE(CAST(:natureza AS numeric), 0) IN (0, p.natureza_estabelecimento))
     AND (COALESCE(p.enquadramento_estabelecimento, 0) = 0
          OR COALESCE(CAST(:enquadramento AS numeric), 0) IN (0, p.enquadramento_estabelecimento))
     AND (COALESCE(p.id_classificacao_fiscal, 0) = 0
          OR COALESCE(CAST(:classificacao AS numeric), 0) IN (0, p.id_classificacao_fiscal))
     AND (COALESCE(p.codigo_natureza_operacao, 0) = 0
          OR COALESCE(CAST(:cfop AS numeric), 0) IN (0, p.codigo_natureza_operacao))
     AND (COALESCE(p.codigo_situacao_tributaria, '0') = '0'
          OR COALESCE(CAST(:situacao AS text), '0') IN ('0', p.codigo_situacao_tributaria))
     AND CAST(:data AS timestamp)::date BETWEEN COALESCE(p.data_inicial, '-infinity'::date)
                                            AND COALESCE(p.data_final, 'infinity'::date)
     AND p.uf_origem = CAST(:uf_origem AS text)
     AND p.uf_destino = CAST(:uf_destino AS text)
     AND p.sequencial_categoria_entrada = CAST(:categoria AS numeric)
     AND (SELECT CASE WHEN COALESCE(trim(CAST(z.inicio_imposto_entrada_auto AS text)), '') <> ''
                       AND z.ativa_nota_entrada_unificada > 0 THEN 'S' ELSE 'N' END
            FROM zorva.config_zorva z) = 'S'
  UNION ALL
  SELECT cf.forma_calculo_difal, 9, 0
    FROM zorva_mat.material m
    JOIN zorva_fis.classificacao_fiscal cf ON cf.id_classificacao_fiscal = m.id_classificacao_fiscal
   WHERE m.codigo_material = CAST(:material AS numeric)
     AND cf.possui_excecao_regra_difal = 1
  UNION ALL
  SELECT f.forma_calculo_difal, 10, 0
    FROM zorva_mat.fornecedor f
   WHERE f.codigo_fornecedor = CAST(:fornecedor AS numeric)
) formas
ORDER BY ordem, desempate
LIMIT 1
)SQL");
  // A parameter row with nature and fiscal classification filled has ordem 2 and beats one with
  // only the nature, 4, even if that was registered first; the material's classification follows
  // at 9 and the supplier at 10. Parameter rows take part only while config_zorva has
  // inicio_imposto_entrada_auto filled and ativa_nota_entrada_unificada above 0. An invalid
  // dataEntrada is passed as null, which no BETWEEN satisfies, so then too only 9 and 10 can
  // answer.
  c.param("natureza", e.naturezaEstabelecimento)
      .param("enquadramento", e.enquadramentoEstabelecimento)
      .param("classificacao", e.classificacaoFiscal)
      .param("cfop", e.cfop)
      .param("situacao", e.situacao)
      .param("data", e.dataEntrada.isValid() ? QVariant(e.dataEntrada) : QVariant())
      .param("uf_origem", e.ufOrigem)
      .param("uf_destino", e.ufDestino)
      .param("categoria", e.categoria)
      .param("material", e.material)
      .param("fornecedor", e.fornecedor)
      .abre();
  // The default covers only the case of no row at all. A first row with a null form still wins
  // over the later ones.
  if (c.vazia()) return QStringLiteral("U");
  return c.campo("FORMA").asString();  // a null form reads as the empty text
}

double CalculaPercentualDifal(double aliquotaICMS, double aliquotaOrigem) {
  // The difference as the database's decimal arithmetic gives it: 17.5 − 12.3 is 5.2,
  // not the binary 5.199999...
  const double d = std::abs(aliquotaICMS - aliquotaOrigem);
  // 5.199999... times 1e10 rounds to 52000000000, and dividing gives the double nearest to 5.2.
  // Anything beyond the tenth decimal is lost.
  return std::round(d * 1e10) / 1e10;
}

// The formula belongs to the database package; only its arguments are prepared here. They are
// passed by name, so their order in the SQL need not follow this signature, and the casts fix the
// types the function is called with.
double CalculaBaseDifal(data::Session& db, const QString& forma, double mercadoria,
                        double diferencial, double aliquotaOrigem, double aliquotaInterna,
                        int liberaBase, double baseAtual) {
  Consulta c(db,
             "SELECT pkg_item_entrada.calcula_base_dif_aliquota("
             "p_forma_calculo_difal => CAST(:forma AS text),"
             " p_valor_mercadoria => CAST(:mercadoria AS numeric),"
             " p_diferencial_aliquota => CAST(:diferencial AS numeric),"
             " p_aliquota_estado_origem => CAST(:origem AS numeric),"
             " p_aliquota_icms_interno => CAST(:interna AS numeric),"
             " p_libera_base_dif_aliquota => CAST(:libera AS numeric),"
             " p_base_diferencial_aliquota => CAST(:base AS numeric)) AS base_diferencial_aliquota"
             " FROM dual");
  c.param("forma", forma)
      .param("mercadoria", mercadoria)
      .param("diferencial", diferencial)
      .param("origem", aliquotaOrigem)
      .param("interna", aliquotaInterna)
      .param("libera", liberaBase)
      .param("base", baseAtual)
      .abre();
  return c.vazia() ? 0 : c.campo("BASE_DIFERENCIAL_ALIQUOTA").asFloat();
}

// Takes the base as already computed, so it belongs after CalculaBaseDifal; liberaBase and
// baseAtual play no part at this stage.
double CalculaValorDifal(data::Session& db, const QString& forma, double mercadoria,
                         double diferencial, double aliquotaOrigem, double aliquotaInterna,
                         double base) {
  Consulta c(db,
             "SELECT pkg_item_entrada.calcula_valor_dif_aliquota("
             "p_forma_calculo_difal => CAST(:forma AS text),"
             " p_valor_mercadoria => CAST(:mercadoria AS numeric),"
             " p_base_diferencial_aliquota => CAST(:base AS numeric),"
             " p_diferencial_aliquota => CAST(:diferencial AS numeric),"
             " p_aliquota_icms_interno => CAST(:interna AS numeric),"
             " p_aliquota_estado_origem => CAST(:origem AS numeric)) AS valor_diferencial_aliquota"
             " FROM dual");
  c.param("forma", forma)
      .param("mercadoria", mercadoria)
      .param("base", base)
      .param("diferencial", diferencial)
      .param("interna", aliquotaInterna)
      .param("origem", aliquotaOrigem)
      .abre();
  return c.vazia() ? 0 : c.campo("VALOR_DIFERENCIAL_ALIQUOTA").asFloat();
}

// baseAtual is passed by value, so a caller may give the same variable for base and baseAtual: its
// old amount is copied before base is zeroed.
void CalculaBaseValorDifal(data::Session& db, const QString& forma, double& valor, double& base,
                           double mercadoria, double diferencial, double aliquotaOrigem,
                           double aliquotaInterna, int liberaBase, double baseAtual) {
  // Both results are cleared first, so if a statement throws, the caller is not left with a value
  // from an earlier calculation.
  valor = 0;
  base = 0;
  base = CalculaBaseDifal(db, forma, mercadoria, diferencial, aliquotaOrigem, aliquotaInterna,
                          liberaBase, baseAtual);
  valor =
      CalculaValorDifal(db, forma, mercadoria, diferencial, aliquotaOrigem, aliquotaInterna, base);
}

}  // namespace regras
