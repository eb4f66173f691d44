// The NFC-e (or NF-e) TX2 document of a coupon: header, totals, items, payments, the
// intermediary block, the printer and e-mail lines. Keys are the statements' aliases in
// upper case, as the host database reported them; the last column of every statement
// is never sent.
#include <QDate>

#include "edocs/manager/ManagerEdoc.h"
#include "edocs_other/coupons/GerenciadorCupons.h"
#include "edocs_other/coupons/Internos.h"
#include "edocs_other/coupons/Tx2Cupom.h"
#include "frame/routines/Funcoes.h"
#include "platform/data/Session.h"

namespace cupons {

using namespace interno;

namespace {

// Binds a string with an explicit text type, next to data::floatValue for the numeric parameters.
// The order inside each brace list must match the $1, $2... of its statement.
data::BoundValue txt(const QString& v) { return {v, data::FieldType::String}; }

// Parameters: $1 NFCE or NFE, $2 coupon, $3 versao_xml, $4 company, $5 document model (65 when
// empty), $6 environment letter, $7 versao_xml_nfce. A column that yields null sends no line, so
// each CASE without ELSE is how a field is left out. The lateral d takes the address from the
// rural property when the coupon has one, otherwise from the customer. Its zero flag, a cpf of
// eleven zeros, suppresses the recipient's name and address. Without a rural property, a cpf of 14
// characters goes out as cnpj_e02 and a shorter one as cpf_e03.
const QString kCabecalho = QStringLiteral(R"SQL(
WITH p AS (SELECT $1::text AS tipo, $3::text AS v, $7::text AS pv,
                  ($1::text = 'NFCE' OR $3::text IN ('3.10', '4.00')) AS novo,
                  coalesce(zorva_pdv.datavigencianotatecnica('2020.006', $4::numeric,
                           coalesce(nullif($5::text, ''), '65'), '1.10', $6::text) <= sysdate(),
                           false) AS vig110)
SELECT p.tipo || c.chave_acesso AS id_a03,
       CASE WHEN p.tipo = 'NFE' THEN pr.versao_xml ELSE pr.versao_xml_nfce END AS versao_a02,
       left(cie.codigo_municipio_ibge, 2) AS cuf_b02,
       coalesce(c.senha_chave_acesso, c.id_cupom::text) AS cnf_b03,
       (SELECT left(n.codigo_natureza_operacao::text || ' ' || coalesce(n.descricao, ''), 60)
          FROM zorva_pdv.cupom_item i
          JOIN zorva_pdv.natureza_operacao n ON n.codigo_natureza_operacao = i.codigo_natureza_operacao
         WHERE i.id_cupom = c.id_cupom
         GROUP BY n.codigo_natureza_operacao, n.descricao
         ORDER BY sum(coalesce(i.valor_total, 0)) DESC, n.codigo_natureza_operacao
         LIMIT 1) AS natop_b04,
       CASE WHEN p.v = '3.10' THEN zorva_pdv.retorna_forma_pgto_nfce(c.id_cupom) END AS indpag_b05,
       c.codigo_modelo_documento AS mod_b06,
       CASE WHEN p.tipo = 'NFCE' THEN c.serie ELSE c.serie_nfe END AS serie_b07,
       CASE WHEN p.tipo = 'NFCE' THEN c.numero_cupom ELSE c.numero_documento END AS nnf_b08,
       CASE WHEN p.novo THEN zorva_pdv.format_date_nfce(c.data_emissao) END AS dhemi_b09,
       CASE WHEN NOT p.novo THEN to_char(c.data_emissao, 'YYYY-MM-DD"T"HH24:MI:SS') END AS demi_b09,
       1 AS tpnf_b11,
       CASE WHEN p.novo THEN 1 END AS iddest_b11a,
       cie.codigo_municipio_ibge AS cmunfg_b12,
       CASE WHEN p.tipo = 'NFCE' THEN 4 ELSE 1 END AS tpimp_b21,
       c.tipo_emissao_nfce AS tpemis_b22,
       substr(c.chave_acesso, 44, 1) AS cdv_b23,
       pr.identificacao_ambiente_nfce AS tpamb_b24,
       '1' AS finnfe_b25,
       CASE WHEN p.novo THEN '1' END AS indfinal_b25a,
       CASE WHEN p.novo THEN '1' END AS indpres_b25b,
       CASE WHEN p.novo AND p.vig110 THEN coalesce(catp.utiliza_intermediador, 0) END AS indintermed_b25c,
       0 AS procemi_b26, 0 AS verproc_b27,
       lpad(zorva_pdv.so_numero(e.cgc), 14, '0') AS cnpj_c02,
       e.razao_social AS xnome_c03, e.nome_fantasia AS xfant_c04,
       trim(e.endereco) AS xlgr_c06, coalesce(nullif(trim(e.numero), ''), 'SN') AS nro_c07,
       trim(e.bairro) AS xbairro_c09,
       cie.codigo_municipio_ibge AS cmun_c10, trim(e.cidade) AS xmun_c11, e.uf AS uf_c12,
       replace(e.cep, '-', '') AS cep_c13,
       '1058' AS cpais_c14, 'BRASIL' AS xpais_c15,
       zorva_pdv.fone_tx2(e.fone) AS fone_c16,
       zorva_pdv.so_numero(e.inscricao_estadual) AS ie_c17,
       e.regime_tributario AS crt_c21,
       CASE WHEN prp.cnpj IS NULL THEN
              CASE WHEN length(c.cpf) = 14 AND NOT d.zero AND coalesce(cli.uf, '') <> 'EX' THEN c.cpf END
            WHEN c.cpf IS NOT NULL THEN zorva_pdv.so_numero(prp.cnpj) END AS cnpj_e02,
       CASE WHEN prp.cnpj IS NULL AND length(c.cpf) < 14 AND NOT d.zero
                 AND coalesce(cli.uf, '') <> 'EX' THEN c.cpf END AS cpf_e03,
       CASE WHEN d.zero THEN NULL
            WHEN pr.identificacao_ambiente_nfce = 2 AND c.cpf IS NOT NULL
              THEN 'NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL'
            ELSE cli.razao_social END AS xnome_e04,
       CASE WHEN NOT d.zero THEN trim(d.endereco) END AS xlgr_e06,
       CASE WHEN NOT d.zero THEN coalesce(nullif(trim(d.numero), ''), 'S/N') END AS nro_e07,
       CASE WHEN NOT d.zero THEN d.bairro END AS xbairro_e09,
       CASE WHEN NOT d.zero THEN cid.codigo_municipio_ibge END AS cmun_e10,
       CASE WHEN NOT d.zero THEN initcap(trim(d.cidade)) END AS xmun_e11,
       CASE WHEN NOT d.zero THEN cid.uf END AS uf_e12,
       CASE WHEN NOT d.zero THEN replace(d.cep, '-', '') END AS cep_e13,
       CASE WHEN NOT d.zero THEN '1058' END AS cpais_e14,
       CASE WHEN NOT d.zero THEN 'BRASIL' END AS xpais_e15,
       CASE WHEN NOT d.zero THEN zorva_pdv.fone_tx2(d.fone) END AS fone_e16,
       CASE WHEN p.tipo = 'NFCE' THEN NULL
            WHEN p.v IN ('3.10', '4.00') THEN
              CASE WHEN upper(coalesce(d.ie, '')) IN ('', 'ISENTO', 'ISENTA') THEN NULL
                   ELSE nullif(zorva_pdv.so_numero(d.ie), '') END
            ELSE zorva_pdv.so_numero(d.ie) END AS ie_e17,
       CASE WHEN p.tipo = 'NFCE' THEN CASE WHEN p.pv = '3.00' THEN NULL ELSE '9' END
            WHEN p.v IN ('3.10', '4.00') THEN
              CASE WHEN cli.tipo_pessoa IN ('E', 'F') OR ent.nao_contribuinte_icms = 1 THEN '9'
                   WHEN upper(coalesce(d.ie, '')) IN ('', 'ISENTO', 'ISENTA') THEN '2'
                   ELSE '1' END END AS indiedest_e16a,
       CASE WHEN NOT d.zero THEN nullif(cli.suframa, '') END AS isuf_e18,
       c.observacoes AS infcpl_z03,
       CASE WHEN p.tipo = 'NFCE' AND coalesce(p.pv, '') <> '3.10' THEN
              zorva_pdv.format_valor_nfce((SELECT coalesce(sum(i.valor_desoneracao_beneficio), 0)
                                             FROM zorva_pdv.cupom_item i
                                            WHERE i.id_cupom = c.id_cupom), 2) END AS vicmsdeson_w04a,
       CASE WHEN p.pv = '3.10' THEN NULL ELSE '0.00' END AS vfcp_w04h,
       pr.cnpj_resp_tecnico AS cnpj_zd02, pr.nome_resp_tecnico AS xcontato_zd04,
       pr.email_resp_tecnico AS email_zd05, pr.fone_resp_tecnico AS fone_zd06,
       c.id_cupom
  FROM zorva_pdv.cupom c
  CROSS JOIN p
  LEFT JOIN zorva_pdv.empresa e ON e.codigo_empresa = c.codigo_empresa
  LEFT JOIN zorva_pdv.parametros pr ON pr.codigo_empresa = c.codigo_empresa
  LEFT JOIN zorva_pdv.cep cepe ON cepe.cep = e.cep
  LEFT JOIN zorva_pdv.cidade cie ON cie.id_cidade = cepe.codigo_cidade
  LEFT JOIN zorva_pdv.cliente cli ON cli.id_cliente = c.id_cliente
  LEFT JOIN zorva_pdv.entidade ent ON ent.id_entidade = cli.id_entidade
  LEFT JOIN zorva_pdv.propriedade_rural prp ON prp.id_propriedade_rural = c.id_propriedade_rural
  LEFT JOIN zorva_pdv.categoria_pedido catp
         ON catp.sequencial_categoria_pedido = c.sequencial_categoria_pedido
  CROSS JOIN LATERAL (
    SELECT coalesce(c.cpf = '00000000000', false) AS zero,
           CASE WHEN prp.id_propriedade_rural IS NOT NULL THEN prp.endereco ELSE cli.endereco END AS endereco,
           CASE WHEN prp.id_propriedade_rural IS NOT NULL THEN prp.numero ELSE cli.numero END AS numero,
           CASE WHEN prp.id_propriedade_rural IS NOT NULL THEN prp.bairro ELSE trim(cli.bairro) END AS bairro,
           CASE WHEN prp.id_propriedade_rural IS NOT NULL THEN prp.cep ELSE cli.cep END AS cep,
           CASE WHEN prp.id_propriedade_rural IS NOT NULL THEN prp.telefone ELSE cli.fone END AS fone,
           CASE WHEN prp.id_propriedade_rural IS NOT NULL THEN
                  (SELECT ci.descricao FROM zorva_pdv.cep ce JOIN zorva_pdv.cidade ci
                       ON ci.id_cidade = ce.codigo_cidade WHERE ce.cep = prp.cep)
                ELSE cli.cidade END AS cidade,
           coalesce(nullif(c.inscricao_estadual, ''), cli.inscricao_estadual) AS ie) d
  LEFT JOIN zorva_pdv.cep cepd ON cepd.cep = d.cep
  LEFT JOIN zorva_pdv.cidade cid ON cid.id_cidade = cepd.codigo_cidade
 WHERE c.id_cupom = $2::numeric
)SQL");

// Parameters: $1 is 1 when some item has CST 900, $2 coupon, $3 versao_xml. The taxable base is
// forced to 0.00 for tax regime 1 unless $1 is set. The note's value is gross minus both discounts
// plus ST, both surcharges and IPI: gross 100.00, discounts 5.00 and 2.00, ST 3.00, one surcharge
// of 1.00 and IPI 4.00 give 101.00. The grouping returns no row at all for a coupon without items.
const QString kTotais = QStringLiteral(R"SQL(
SELECT CASE WHEN sum(coalesce(i.icms_base_calculo, 0)) = 0
              OR (max(e.regime_tributario) = 1 AND $1::integer = 0) THEN '0.00'
            ELSE coalesce(zorva_pdv.format_valor_nfce(sum(CASE WHEN zorva_pdv.cst_no_conjunto(i.icms_cst, 'T')
                                 THEN coalesce(i.icms_base_calculo, 0) END), 2), '0.00') END AS vbc_w03,
       zorva_pdv.format_valor_nfce(sum(CASE WHEN zorva_pdv.cst_no_conjunto(i.icms_cst, 'T')
                                   THEN coalesce(i.icms_valor, 0) ELSE 0 END), 2) AS vicms_w04,
       zorva_pdv.format_valor_nfce(sum(CASE WHEN zorva_pdv.cst_no_conjunto(i.icms_cst, 'S')
                                   THEN coalesce(i.icms_st_base_calculo, 0) ELSE 0 END), 2) AS vbcst_w05,
       zorva_pdv.format_valor_nfce(sum(coalesce(i.icms_st_valor, 0)), 2) AS vst_w06,
       CASE WHEN $3::text = '3.10' THEN NULL ELSE '0.00' END AS vfcpst_w06a,
       CASE WHEN $3::text = '3.10' THEN NULL ELSE '0.00' END AS vfcpstret_w06b,
       zorva_pdv.format_valor_nfce(sum(coalesce(i.valor_bruto, 0)), 2) AS vprod_w07,
       zorva_pdv.format_valor_nfce(sum(coalesce(i.ipi_valor, 0)), 2) AS vii_w11,
       zorva_pdv.format_valor_nfce(sum(coalesce(i.ipi_valor, 0)), 2) AS vipi_w12,
       CASE WHEN $3::text = '3.10' THEN NULL ELSE zorva_pdv.format_valor_nfce(0, 2) END AS vipidevol_w12a,
       zorva_pdv.format_valor_nfce(sum(coalesce(i.pis_valor, 0)), 2) AS vpis_w13,
       zorva_pdv.format_valor_nfce(sum(coalesce(i.cofins_valor, 0)), 2) AS vcofins_w14,
       zorva_pdv.format_valor_nfce(sum(coalesce(i.valor_acrescimo, 0) + coalesce(i.valor_acrescimo_venda, 0)), 2) AS voutro_w15,
       coalesce(zorva_pdv.format_valor_nfce(sum(coalesce(i.valor_desconto, 0) + coalesce(i.valor_desconto_venda, 0)), 2), '0.00') AS vdesc_w10,
       zorva_pdv.format_valor_nfce(sum(coalesce(i.valor_bruto, 0) - coalesce(i.valor_desconto, 0)
                                       - coalesce(i.valor_desconto_venda, 0) + coalesce(i.icms_st_valor, 0)
                                       + coalesce(i.valor_acrescimo, 0) + coalesce(i.valor_acrescimo_venda, 0)
                                       + coalesce(i.ipi_valor, 0)), 2) AS vnf_w16,
       zorva_pdv.format_valor_nfce(sum(CASE WHEN coalesce(i.valor_aproximado_tributos, 0) > 0
                                   THEN i.valor_aproximado_tributos
                                   ELSE coalesce(i.valor_total_tributos, 0) END), 2) AS vtottrib_w16a,
       zorva_pdv.format_valor_nfce(sum(coalesce(i.valor_desoneracao_beneficio, 0)), 2) AS vicmsdeson_w04a,
       CASE WHEN $3::text = '3.10' THEN NULL ELSE '0.00' END AS vfcp_w04h,
       '0.00' AS vfrete_w08, '0.00' AS vseg_w09, 9 AS modfrete_x02,
       i.id_cupom
  FROM zorva_pdv.cupom_item i
  JOIN zorva_pdv.cupom c ON c.id_cupom = i.id_cupom
  LEFT JOIN zorva_pdv.empresa e ON e.codigo_empresa = c.codigo_empresa
 WHERE i.id_cupom = $2::numeric
 GROUP BY i.id_cupom
)SQL");

// Items in the order they were entered: the numbers the manager receives follow that order.
const QString kItens = QStringLiteral(R"SQL(
SELECT row_number() OVER (ORDER BY i.sequencial_ins, i.id_cupom_item) AS nitem_h02,
       CASE WHEN l.l3 THEN ' ' ELSE i.codigo_barra END AS cean_i03,
       pr.codigo_produto AS cprod_i02,
       CASE WHEN par.identificacao_ambiente_nfce = 2
                 AND i.sequencial_ins = min(i.sequencial_ins) OVER ()
              THEN 'NOTA FISCAL EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL'
            ELSE pr.descricao END AS xprod_i04,
       CASE WHEN trim(cf.codigo_ncm) = '99' THEN trim(cf.codigo_ncm)
            ELSE lpad(trim(replace(cf.codigo_ncm, '.', '')), 8, '0') END AS ncm_i05,
       lpad(trim(replace(cf.codigo_cest, '.', '')), 7, '0') AS cest_i05c,
       CASE WHEN NOT l.l3 THEN i.codigo_beneficio_icms END AS cbenef_i05f,
       i.codigo_natureza_operacao AS cfop_i08,
       pr.codigo_unidade_medida AS ucom_i09,
       zorva_pdv.format_valor_nfce(i.quantidade, 4) AS qcom_i10,
       zorva_pdv.format_valor_nfce(i.valor_unitario, 2) AS vuncom_i10a,
       zorva_pdv.format_valor_nfce(i.valor_bruto, 2) AS vprod_i11,
       CASE WHEN NOT l.l3 THEN i.codigo_barra END AS ceantrib_i12,
       pr.codigo_unidade_medida AS utrib_i13,
       zorva_pdv.format_valor_nfce(i.quantidade, 4) AS qtrib_i14,
       zorva_pdv.format_valor_nfce(i.valor_unitario, 2) AS vuntrib_i14a,
       CASE WHEN zorva_pdv.cst_no_conjunto(i.icms_cst, 'A') THEN
              CASE WHEN i.origem = 9 THEN 0 ELSE i.origem END END AS orig_n11,
       CASE WHEN zorva_pdv.cst_no_conjunto(i.icms_cst, 'B') THEN right(i.icms_cst, 2) END AS cst_n12,
       CASE WHEN zorva_pdv.cst_no_conjunto(i.icms_cst, 'T') THEN i.origem END AS modbc_n13,
       CASE WHEN zorva_pdv.cst_no_conjunto(i.icms_cst, 'T') THEN zorva_pdv.format_valor_nfce(i.icms_base_calculo, 2) END AS vbc_n15,
       CASE WHEN zorva_pdv.cst_no_conjunto(i.icms_cst, 'T') THEN zorva_pdv.format_valor_nfce(i.icms_aliquota, 2) END AS picms_n16,
       CASE WHEN zorva_pdv.cst_no_conjunto(i.icms_cst, 'T') THEN zorva_pdv.format_valor_nfce(i.icms_valor, 2) END AS vicms_n17,
       CASE WHEN NOT l.l3 AND zorva_pdv.cst_no_conjunto(i.icms_cst, 'D') AND i.valor_desoneracao_beneficio > 0
              THEN zorva_pdv.format_valor_nfce(i.valor_desoneracao_beneficio, 2) END AS vicmsdeson_n28a,
       CASE WHEN NOT l.l3 AND ((zorva_pdv.cst_no_conjunto(i.icms_cst, 'M') AND i.valor_desoneracao_beneficio IS NOT NULL)
                               OR (i.codigo_beneficio_icms IS NOT NULL AND i.valor_desoneracao_beneficio IS NOT NULL
                                   AND i.icms_modalidade IS NOT NULL))
              THEN i.icms_modalidade END AS motdesicms_n28,
       CASE WHEN zorva_pdv.cst_no_conjunto(i.icms_cst, 'SI') THEN i.icms_modalidade END AS modbcst_n18,
       CASE WHEN i.icms_cst IN ('201', '202') THEN zorva_pdv.format_valor_nfce(i.icms_st_margem_lucro, 2) END AS pmvast_n19,
       CASE WHEN zorva_pdv.cst_no_conjunto(i.icms_cst, 'SI') THEN zorva_pdv.format_valor_nfce(i.icms_st_base_calculo, 2) END AS vbcst_n21,
       CASE WHEN zorva_pdv.cst_no_conjunto(i.icms_cst, 'SI') THEN zorva_pdv.format_valor_nfce(i.icms_aliquota, 2) END AS picmsst_n22,
       CASE WHEN zorva_pdv.cst_no_conjunto(i.icms_cst, 'SI') THEN zorva_pdv.format_valor_nfce(i.icms_st_valor, 2) END AS vicmsst_n23,
       CASE WHEN zorva_pdv.cst_no_conjunto(i.icms_cst, 'R') AND coalesce(i.icms_aliquota_reducao, 0) <> 0
              THEN zorva_pdv.format_valor_nfce(i.icms_aliquota_reducao, 2) END AS predbc_n14,
       CASE WHEN zorva_pdv.cst_no_conjunto(i.icms_cst, 'N') THEN i.icms_cst END AS csosn_n12a,
       CASE WHEN i.icms_cst IN ('101', '201', '900') THEN nullif(i.icms_aliquota, 0)::float8 END AS pcredsn_n29,
       CASE WHEN i.icms_cst IN ('101', '201', '900') THEN nullif(i.icms_valor, 0)::float8 END AS vcredicmssn_n30,
       CASE WHEN c.tipo_nota <> 'NFCE' THEN '999' END AS cenq_o06,
       CASE WHEN c.tipo_nota <> 'NFCE' AND i.ipi_valor > 0 THEN right(i.ipi_cst, 2) END AS cst_o09,
       CASE WHEN c.tipo_nota <> 'NFCE' THEN zorva_pdv.format_valor_nfce(i.ipi_base_calculo, 2) END AS vbc_o10,
       CASE WHEN c.tipo_nota <> 'NFCE' THEN i.ipi_aliquota::float8 END AS pipi_o13,
       CASE WHEN c.tipo_nota <> 'NFCE' THEN zorva_pdv.format_valor_nfce(i.ipi_valor, 2) END AS vipi_o14,
       i.pis_cst AS cst_q06,
       CASE WHEN zorva_pdv.pis_cofins_tributado(i.pis_cst) THEN zorva_pdv.format_valor_nfce(i.pis_base_calculo, 2) END AS vbc_q07,
       CASE WHEN zorva_pdv.pis_cofins_tributado(i.pis_cst) THEN zorva_pdv.format_valor_nfce(i.pis_aliquota, 2) END AS ppis_q08,
       CASE WHEN zorva_pdv.pis_cofins_tributado(i.pis_cst) OR i.pis_cst = '03' THEN zorva_pdv.format_valor_nfce(i.pis_valor, 2) END AS vpis_q09,
       CASE WHEN i.pis_cst = '03' THEN i.quantidade::float8 END AS qbcprod_q10,
       CASE WHEN i.pis_cst = '03' THEN zorva_pdv.format_valor_nfce(i.pis_valor, 2) END AS valiqprod_q11,
       i.cofins_cst AS cst_s06,
       CASE WHEN zorva_pdv.pis_cofins_tributado(i.cofins_cst) THEN zorva_pdv.format_valor_nfce(i.cofins_base_calculo, 2) END AS vbc_s07,
       CASE WHEN zorva_pdv.pis_cofins_tributado(i.cofins_cst) THEN zorva_pdv.format_valor_nfce(i.cofins_aliquota, 2) END AS pcofins_s08,
       CASE WHEN zorva_pdv.pis_cofins_tributado(i.cofins_cst) OR i.cofins_cst = '03' THEN zorva_pdv.format_valor_nfce(i.cofins_valor, 2) END AS vcofins_s11,
       CASE WHEN i.cofins_cst = '03' THEN zorva_pdv.format_valor_nfce(i.quantidade, 2) END AS qbcprod_s09,
       CASE WHEN i.cofins_cst = '03' THEN zorva_pdv.format_valor_nfce(i.cofins_valor, 2) END AS valiqprod_s10,
       CASE WHEN coalesce(i.valor_desconto, 0) = 0 AND coalesce(i.valor_desconto_venda, 0) = 0 THEN NULL
            ELSE zorva_pdv.format_valor_nfce(coalesce(i.valor_desconto, 0) + coalesce(i.valor_desconto_venda, 0), 2) END AS vdesc_i17,
       CASE WHEN coalesce(i.valor_acrescimo, 0) = 0 AND coalesce(i.valor_acrescimo_venda, 0) = 0 THEN NULL
            ELSE zorva_pdv.format_valor_nfce(coalesce(i.valor_acrescimo, 0) + coalesce(i.valor_acrescimo_venda, 0), 2) END AS voutro_i17a,
       1 AS indtot_i17b,
       zorva_pdv.format_valor_nfce(CASE WHEN coalesce(i.valor_aproximado_tributos, 0) > 0
                                   THEN i.valor_aproximado_tributos
                                   ELSE i.valor_total_tributos END, 2) AS vtottrib_m02,
       i.id_cupom
  FROM zorva_pdv.cupom_item i
  JOIN zorva_pdv.cupom c ON c.id_cupom = i.id_cupom
  JOIN zorva_pdv.produto pr ON pr.id_produto = i.id_produto
  LEFT JOIN zorva_pdv.classificacao_fiscal cf ON cf.id_classificacao_fiscal = pr.id_classificacao_fiscal
  LEFT JOIN zorva_pdv.parametros par ON par.codigo_empresa = c.codigo_empresa
  CROSS JOIN LATERAL (
    SELECT left(trim(CASE WHEN c.tipo_nota = 'NFE' THEN par.versao_xml ELSE par.versao_xml_nfce END), 1) = '3' AS l3) l
 WHERE i.id_cupom = $2::numeric AND c.codigo_empresa = $1::numeric
 ORDER BY i.sequencial_ins, i.id_cupom_item
)SQL");

// The coupon's receipts: the card receipts made by TEF (authorised and not undone), then
// the manual ones.
const QString kPagamentos = QStringLiteral(R"SQL(
WITH vig AS (
  SELECT coalesce(zorva_pdv.datavigencianotatecnica('2020.006', $1::numeric, coalesce(nullif($2::text, ''), '65'),
                  '1.20', $3::text) <= sysdate(), false) AS v120,
         coalesce(zorva_pdv.datavigencianotatecnica('2020.006', $1::numeric, coalesce(nullif($2::text, ''), '65'),
                  '1.10', $3::text) <= sysdate(), false) AS v110),
rec AS (
  SELECT 1 AS parte, true AS tef, cr.*
    FROM zorva_pdv.cupom_recebimento cr
   WHERE cr.id_cupom = $7::numeric AND cr.origem = 'T'
     AND EXISTS (SELECT 1 FROM zorva_pdv.tef_operacao t
                  WHERE t.id_cupom_recebimento = cr.id_cupom_recebimento AND t.tipo = 'CRT')
     AND NOT EXISTS (SELECT 1 FROM zorva_pdv.tef_operacao t
                      WHERE t.id_cupom_recebimento = cr.id_cupom_recebimento AND t.tipo = 'CNC')
  UNION ALL
  SELECT 2, false, cr.*
    FROM zorva_pdv.cupom_recebimento cr
   WHERE cr.id_cupom = $7::numeric AND coalesce(cr.origem, 'M') = 'M')
SELECT fp.codigo_forma_pgto_sefaz AS tpag_ya02,
       CASE WHEN vig.v120 AND fp.codigo_forma_pgto_sefaz = '99' THEN c.desc_meio_pagamento_sefaz
            ELSE fp.desc_meio_pagamento_sefaz END AS xpag_ya02a,
       CASE WHEN $4::text LIKE '3%' THEN zorva_pdv.format_valor_nfce(r.valor, 2)
            WHEN fp.codigo_forma_pgto_sefaz = '01' THEN zorva_pdv.format_valor_nfce(r.valor + coalesce(c.valor_troco, 0), 2)
            ELSE zorva_pdv.format_valor_nfce(r.valor, 2) END AS vpag_ya03,
       CASE WHEN r.tef THEN 1 WHEN fp.codigo_forma_pgto_sefaz IN ('03', '04') THEN 2 END AS tpintegra_ya04a,
       CASE WHEN vig.v110 THEN
              CASE WHEN $5::text = '1' THEN $6::text
                   WHEN r.tef THEN coalesce(
                     ent.cpf_cnpj,
                     (SELECT e2.cpf_cnpj FROM zorva_pdv.cartao_operadora o2
                        JOIN zorva_pdv.entidade e2 ON e2.id_entidade = o2.id_entidade
                       WHERE o2.rede = r.rede_cartao AND strpos(o2.descricao, r.nome_adm_cartao) > 0
                       ORDER BY e2.id_entidade DESC LIMIT 1),
                     (SELECT e3.cpf_cnpj FROM zorva_pdv.entidade e3
                       WHERE e3.id_entidade = (SELECT max(o3.id_cartao_operadora)
                                                 FROM zorva_pdv.cartao_operadora o3
                                                WHERE o3.rede = r.rede_cartao))) END END AS cnpj_ya05,
       CASE WHEN r.tef THEN zorva_pdv.bandeira_cartao(coalesce(upper(co.descricao), r.nome_adm_cartao)) END AS tband_ya06,
       CASE WHEN r.tef THEN r.protocolo_autorizacao END AS caut_ya07,
       CASE WHEN $4::text LIKE '3%' THEN NULL
            WHEN fp.codigo_forma_pgto_sefaz = '01' THEN zorva_pdv.format_valor_nfce(coalesce(c.valor_troco, 0), 2) END AS vtroco_ya09,
       r.id_cupom
  FROM rec r
  CROSS JOIN vig
  JOIN zorva_pdv.forma_pagamento fp ON fp.id_forma_pagamento = r.id_forma_pagamento
  JOIN zorva_pdv.cupom c ON c.id_cupom = r.id_cupom
  LEFT JOIN zorva_pdv.cartao_operadora co ON co.id_cartao_operadora = r.id_cartao_operadora
  LEFT JOIN zorva_pdv.entidade ent ON ent.id_entidade = co.id_entidade
 ORDER BY r.parte, r.id_cupom_recebimento
)SQL");

}  // namespace

// Turns one result row into KEY=value lines, with the column aliases as the keys, so renaming an
// alias in a statement changes the document. The row must exist: callers test rowCount first, or
// use a statement that is certain to return one.
void adicionarCamposTX2(QStringList& linhas, const data::Result& r, int linha) {
  // The bound c + 1 leaves out the last column. A statement must therefore end with a column that
  // is not meant to be sent, such as id_cupom; a real field added at the end would silently
  // vanish.
  for (int c = 0; c + 1 < r.columnCount(); ++c) {
    // Null and empty differ here: a null drops the line, while an empty text still sends the key
    // with nothing after the sign. The item statement relies on it: for layout 3, cean_i03 is a
    // blank and keeps its key, and ceantrib_i12 is null and disappears.
    if (r.isNull(linha, c)) continue;
    // Every list entry stands for one TX2 line, so the value goes through JuntaLinhas before it is
    // appended. Trimming comes last, which reduces a value made only of blanks to an empty one.
    linhas << r.columnName(c).toUpper() + u'=' + JuntaLinhas(r.text(linha, c)).trimmed();
  }
}

// Answers from lblAmbiente_ when it has a text, and otherwise asks the manager's status service,
// but only if the caller allows it. With perguntarAoManager false the result may be empty, and
// callers must be ready for that. A manager request is possible on each call while the label stays
// empty.
QString GerenciadorCupons::textoAmbiente(bool perguntarAoManager) {
  if (!lblAmbiente_.isEmpty() || !perguntarAoManager) return lblAmbiente_;
  return ValidarStatusNFCe(manager_.get(QStringLiteral("/ManagerAPIWeb/nfce/status"))).Ambiente;
}

// Reduces the environment's text to the one letter the technical note statements take:
// "homologação" gives H. An unknown environment counts as P.
QString GerenciadorCupons::letraAmbiente(bool perguntarAoManager) {
  const QString t = textoAmbiente(perguntarAoManager);
  return t.isEmpty() ? QStringLiteral("P") : t.left(1).toUpper();
}

// Builds the whole document in a local list, in the order the blocks must appear: header, totals,
// items, payments, printer, e-mail, SALVAR. It needs id_NFCe and TipoEnvio filled in beforehand.
// mmFita may be null; it only receives the message about refused payment codes.
void GerenciadorCupons::gerarTX2NFCe(TNFCe& cupom, SaidaLogCupom* mmFita) {
  const double id = cupom.id_NFCe;
  // Read once and kept, because both the letter below and the payment message need it. Calling
  // letraAmbiente as well could send a second status request to the manager.
  const QString textoAmb = textoAmbiente(true);
  // The same rule as letraAmbiente, applied to the text already at hand; the two have to stay in
  // step.
  const QString ambiente = textoAmb.isEmpty() ? QStringLiteral("P") : textoAmb.left(1).toUpper();
  QStringList l{QStringLiteral("INCLUIR")};
  const double empresa = buscarEmpresaCupom(id);
  const QString modelo = buscarModeloDocumentoCupom(id);
  // An aggregate without GROUP BY returns exactly one row, so cell 0,0 can be read without a row
  // test. It is null when no item has CST 900, and a value there means at least one does.
  const bool existe900 = s_.exec(QStringLiteral("SELECT max(id_cupom) FROM zorva_pdv.cupom_item"
                                                " WHERE id_cupom = $1 AND icms_cst = '900'"),
                                 {data::floatValue(id)})
                             .isNull(0, 0) == false;
  // Anything other than teNFCE takes the NFE branches of the header statement.
  const bool nfce = cupom.TipoEnvio == TTipoEnvioNFCe::teNFCE;
  // This version steers the header, the totals, the NF-e payments and the change line at the end.
  // The payment statement gets versao_xml_nfce instead, so the two settings are not
  // interchangeable.
  const QString v = pdv_.versao_xml;

  // Seven parameters in the order of $1 to $7. The two version settings are both texts, so
  // swapping the third and the seventh would raise no error and would only send different fields.
  const data::Result cab =
      s_.exec(kCabecalho, {txt(nfce ? QStringLiteral("NFCE") : QStringLiteral("NFE")),
                           data::floatValue(id), txt(v), data::floatValue(empresa), txt(modelo),
                           txt(ambiente), txt(pdv_.versao_xml_nfce)});
  // A coupon that is not found adds no header lines and raises no error here; the joins to
  // company, parameters and customer are outer ones, so a gap in those only leaves fields out.
  if (cab.rowCount() > 0) adicionarCamposTX2(l, cab, 0);
  // The 1 or 0 lets a company of tax regime 1 send its real ICMS base when an item with CST 900 is
  // present.
  const data::Result tot =
      s_.exec(kTotais, {data::floatValue(existe900 ? 1 : 0), data::floatValue(id), txt(v)});
  // No row means the coupon has no items, and then the totals are left out rather than sent as
  // zeros.
  if (tot.rowCount() > 0) adicionarCamposTX2(l, tot, 0);

  // Unlike the header, this statement takes the layout from the parametros table and the document
  // type from the coupon's tipo_nota, not from v or TipoEnvio. An item whose product is missing is
  // dropped by the inner join. NCM codes lose their dots and are padded to eight digits, so
  // 101.21.00 becomes 01012100, while 99 stays as it is. In environment 2 the first item's
  // description is replaced by the notice that the document has no fiscal value.
  const data::Result itens = s_.exec(kItens, {data::floatValue(empresa), data::floatValue(id)});
  for (int i = 0; i < itens.rowCount(); ++i) {
    // Field keys repeat from item to item, so only the INCLUIRITEM and SALVARITEM pair tells which
    // item a line belongs to.
    l << QStringLiteral("INCLUIRITEM");
    adicionarCamposTX2(l, itens, i);
    l << QStringLiteral("SALVARITEM");
  }

  // NFC-e documents get payment blocks in every version, NF-e ones only when the version is
  // exactly 4.00. The call must come after the header lines are in the list, because it looks up
  // the intermediary indicator there and may remove it. The last text is used only in the message
  // to the operator.
  if (nfce || (cupom.TipoEnvio == TTipoEnvioNFCe::TeNFE && v == QLatin1String("4.00")))
    adicionarPagamentos(l, id, empresa, modelo, ambiente,
                        textoAmb.isEmpty() ? QStringLiteral("P") : textoAmb, mmFita);

  // The printer line needs all three: an NFC-e, the print form E and a configured printer name. A
  // line break inside the name would start another TX2 line, hence semQuebraDeLinha.
  if (nfce && pdv_.forma_impressao == QLatin1String("E") && !pdv_.nfce_impressora.isEmpty())
    l << QStringLiteral("Impressora=") + edocs::semQuebraDeLinha(pdv_.nfce_impressora);

  // E-mail lines.
  const data::Result em =
      s_.exec(QStringLiteral("SELECT email FROM zorva_pdv.cupom WHERE id_cupom = $1"),
              {data::floatValue(id)});
  // An address made only of blanks counts as none, and then the subject, text and attachment lines
  // are left out too.
  if (em.rowCount() > 0 && !em.text(0, 0).trimmed().isEmpty()) {
    l << QStringLiteral("EmailDestinatario=") + edocs::semQuebraDeLinha(em.text(0, 0));
    // The recipient and the PDF attachment line are common to both document types; only the
    // subject and the body text differ.
    if (nfce) {
      l << QStringLiteral("Assunto= Você recebeu uma NFC-e!")
        << QStringLiteral("Texto=Segue em anexo o XML e o PDF da NFC-e");
    } else {
      l << QStringLiteral("Assunto= Você recebeu uma NF-e!")
        << QStringLiteral("Texto=Segue em anexo o XML e o PDF da NF-e");
    }
    l << QStringLiteral("AnexaPDF=1");
  }
  // Closes the document. For version 3.10 the change line still follows it, so SALVAR is not
  // always the last line of the list.
  l << QStringLiteral("SALVAR");
  // The other layouts carry the change in the payment blocks, as vtroco_ya09. In this statement
  // id_cupom is there only to fill the last column, which is never sent.
  if (v == QLatin1String("3.10")) {
    const data::Result ex = s_.exec(
        QStringLiteral("SELECT zorva_pdv.format_valor_nfce(valor_troco, 2) AS valortroco, id_cupom"
                       " FROM zorva_pdv.cupom WHERE id_cupom = $1"),
        {data::floatValue(id)});
    if (ex.rowCount() > 0) adicionarCamposTX2(l, ex, 0);
  }
  // Assigned only once everything has succeeded. If a statement or the payment step throws, the
  // coupon keeps the lines it had before.
  cupom.NFCe = l;
}

// Works on the caller's half-built list: it settles the header's intermediary indicator, then
// appends one YA block per receipt and, when an intermediary is involved, one YB block. Throws
// ErroCupom for an indicator that is not an integer and ErroSilencioso for payment codes not yet
// in force.
void GerenciadorCupons::adicionarPagamentos(QStringList& l, double id, double empresa,
                                            const QString& modelo, const QString& ambiente,
                                            const QString& textoAmbiente, SaidaLogCupom* mmFita) {
  // The intermediary indicator of the header.
  int linhaIndicador = -1;
  // Stays 0 when the header sent no indicator line, which happens when its rule is not in force or
  // the layout is an old one. No YB block follows in that case.
  QString indicador = QStringLiteral("0");
  for (int i = 0; i < l.size(); ++i) {
    // The comparison ignores case because adicionarCamposTX2 writes the keys in upper case, so the
    // line really starts with INDINTERMED_B25C.
    if (l.at(i)
            .section(u'=', 0, 0)
            .compare(QLatin1String("indIntermed_B25c"), Qt::CaseInsensitive) == 0) {
      linhaIndicador = i;
      bool ok = false;
      // Takes everything after the first equals sign: INDINTERMED_B25C=1 gives 1. An empty value
      // is not read as zero; toInt fails on it and the error below is thrown.
      const int valor = l.at(i).section(u'=', 1).trimmed().toInt(&ok);
      if (!ok)
        throw ErroCupom(
            QStringLiteral("'%1' não é um valor inteiro válido").arg(l.at(i).section(u'=', 1)));
      // Only 1 means an intermediary. Any other integer becomes 0 for the statements below, while
      // the header line itself keeps the number it had.
      indicador = valor == 1 ? QStringLiteral("1") : QStringLiteral("0");
      break;
    }
  }
  const double categoria = buscarCategoriaCupom(id);
  // Asks for the starting date of version 1.00 of the note, whereas the header and payment
  // statements test 1.10 and 1.20 on their own. The database clock comes back in the same row, so
  // the date and the present moment are compared on one clock.
  const data::Result vig =
      s_.exec(QStringLiteral("SELECT zorva_pdv.datavigencianotatecnica('2020.006', $1::numeric,"
                             " coalesce(nullif($2::text, ''), '65'), '1.00', $3::text), sysdate()"),
              {data::floatValue(empresa), txt(modelo), txt(ambiente)});
  // A null date becomes an invalid QDateTime, which the tests below treat as not in force.
  const QDateTime vigencia = vig.isNull(0, 0) ? QDateTime() : vig.value(0, 0).toDateTime();
  const QDateTime agora = vig.value(0, 1).toDateTime();
  // The date must lie strictly after midnight of 1 January 2021 and must have been reached. With a
  // date of 5 April 2021 at 00:00, 4 April at 23:59 does not apply and 5 April at 00:00 does. A
  // date of exactly 1 January 2021 at 00:00 never applies.
  const bool aplica = vigencia.isValid() && vigencia > QDateTime(QDate(2021, 1, 1), QTime(0, 0)) &&
                      agora >= vigencia;
  // Index 0 holds INCLUIR, so a found indicator is always above zero, and -1 means there was none.
  if (!aplica && linhaIndicador > 0) {
    // Removing the entry shifts the lines after it, so linhaIndicador must not be used from here
    // on.
    l.removeAt(linhaIndicador);
    // The line and the variable have to change together: leaving a 1 here would still send the
    // intermediary's tax id and the YB block for a header that no longer has the indicator.
    indicador = QStringLiteral("0");
  }
  const QString cnpjIntermed = buscarCNPJIntermediadorCategoria(categoria);
  // Card receipts made by TEF come first, and only with a CRT operation and no CNC one; manual
  // receipts follow. Outside layout 3 a cash payment is sent as the amount handed over: a receipt
  // of 47.00 with change of 3.00 gives vpag 50.00 and vtroco 3.00, while layout 3 sends 47.00 and
  // no change. With indicator 1 and version 1.10 in force, cnpj_ya05 is the intermediary's tax id.
  const data::Result pg =
      s_.exec(kPagamentos,
              {data::floatValue(empresa), txt(modelo), txt(ambiente), txt(pdv_.versao_xml_nfce),
               txt(indicador), txt(cnpjIntermed), data::floatValue(id)});
  if (pg.rowCount() > 0) {
    const int codigo = pg.text(0, 0).toInt();
    // The payment codes 16 to 19 exist from the technical note's date on, by the
    // workstation's date (the intermediary rule reads the database's clock).
    const bool antes =
        !vigencia.isValid() || QDateTime(relogio_->now().date(), QTime(0, 0)) < vigencia;
    // An unknown date counts as not yet in force. The workstation's side is cut to midnight, so a
    // date at 00:00 admits the codes for that whole day, while one at 10:00 would refuse them
    // until the next day.
    if (codigo >= 16 && codigo <= 19 && antes) {
      corLog(CorLog::Vermelho);
      // With no valid date the message is still built, with an empty place where the date would
      // stand.
      const QString texto =
          QStringLiteral(
              "Atenção! Os Códigos de Meio de Pagamento (16, 17, 18 e 19) só estarão "
              "válidos a partir do dia ") +
          (vigencia.isValid() ? vigencia.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"))
                              : QString()) +
          QStringLiteral(" para o ambiente de ") + textoAmbiente + u'.';
      // The tape is optional, so the exception carries the same text for callers without one.
      if (mmFita) mmFita->escrever(texto, CorLog::Vermelho);
      // Leaves before any payment line is appended and before gerarTX2NFCe stores its list, so no
      // partial document reaches the coupon.
      throw ErroSilencioso(texto);
    }
  }
  const QString perfil = buscarIdentificacaoPerfilCategoria(categoria);
  // A coupon without receipts gets no YA block. The blocks keep the statement's order, TEF
  // receipts before manual ones.
  for (int i = 0; i < pg.rowCount(); ++i) {
    l << QStringLiteral("INCLUIRPARTE=YA");
    adicionarCamposTX2(l, pg, i);
    l << QStringLiteral("SALVARPARTE=YA");
  }
  // Tests the settled indicator, not the header line, so a rule that is not in force also prevents
  // this block.
  if (indicador == QLatin1String("1")) {
    // The constant FIXO only fills the last column, which adicionarCamposTX2 skips; without it the
    // profile would not be sent.
    const data::Result yb =
        s_.exec(QStringLiteral("SELECT CASE WHEN $1::text = '1' THEN $2::text END AS cnpj_yb02,"
                               " CASE WHEN $1::text = '1' THEN $3::text END AS idcadinttran_yb03,"
                               " 'FIXO' AS chave"),
                {txt(indicador), txt(cnpjIntermed), txt(perfil)});
    l << QStringLiteral("INCLUIRPARTE=YB");
    // Row 0 needs no test, since a SELECT without FROM or WHERE returns exactly one row.
    adicionarCamposTX2(l, yb, 0);
    l << QStringLiteral("SALVARPARTE=YB");
  }
}

}  // namespace cupons
