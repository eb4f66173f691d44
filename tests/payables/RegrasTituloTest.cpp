// The payable-title rules: every refusal of the save checks, the adjustments a save makes,
// the defaults of a new title, the delete checks and the issue-date window.
#include <gtest/gtest.h>

#include <functional>

#include "payables/rules/RegrasTitulo.h"

using namespace titulos;

namespace {

// A fixed day in place of the clock, because the expected messages contain the dates worked out
// from it.
const QDate kHoje(2026, 3, 10);

// A title and context that pass every check: supplier found and active, species DUP
// (key 1) allowed, company and place permitted, issued today.
struct Caso {
  Titulo t;
  ContextoGravacao c;
};
// Returns a new sample by value, so each row can spoil one condition without affecting the next
// one.
Caso valido() {
  Caso k;
  k.t.codigoEmpresa = 1;
  k.t.codigoEmpresaLocal = 1;
  k.t.codigoFornecedor = 10;
  k.t.razaoSocialFornecedor = QStringLiteral("Fornecedor Ltda");
  k.t.origem = QStringLiteral("D");
  k.t.codigoEspecie = QStringLiteral("DUP");
  k.t.dataEmissao = kHoje;
  // Sixty days ahead passes because no due-date limit is set here; the cases that set one also
  // bring their own dates.
  k.t.dataVencimento = kHoje.addDays(60);
  k.c.hoje = kHoje;
  // NF is a known species but its key 3 is not among the permitted ones. This separates "not
  // allowed" from an unknown code such as XYZ, which finds no key and fails as a conversion of an
  // empty text.
  k.c.especies = {{QStringLiteral("DUP"), 1}, {QStringLiteral("NF"), 3}};
  k.c.especiesPermitidas = {1};
  k.c.situacaoFornecedor = QStringLiteral("A");
  k.c.entidadeFornecedorAtiva = true;
  return k;
}

}  // namespace

TEST(RegrasTitulo, EveryRefusalOfTheSaveChecks) {
  using E = TipoMensagem;
  const struct {
    const char* caso;
    std::function<void(Caso&)> prepara;
    TipoMensagem tipo;
    QString mensagem;
    // The field the refusal points to; empty when it concerns no single field.
    QString campo;
  } casos[] = {
      {"supplier not found", [](Caso& k) { k.t.razaoSocialFornecedor.clear(); }, E::Erro,
       "Fornecedor inexistente ou inativo!", ""},
      {"unknown species code", [](Caso& k) { k.t.codigoEspecie = "XYZ"; }, E::ErroConversao,
       "'' não é um número inteiro válido", ""},
      {"enrolment not a number",
       [](Caso& k) {
         // With origin C the document is read as an enrolment number and has to be an integer.
         k.t.origem = "C";
         k.t.documento = "12a";
       },
       E::ErroConversao, "'12a' não é um número inteiro válido", ""},
      {"enrolment of another company",
       [](Caso& k) {
         k.t.origem = "C";
         // This one converts, so the check gets as far as asking whether the enrolment belongs to
         // the company.
         k.t.documento = "123";
         k.c.matriculaDaEmpresa = false;
       },
       E::Erro, "A matrícula informada não pertence a mesma empresa do título!", ""},
      {"due 31 days ahead with cost lines",
       [](Caso& k) {
         // The days are counted from the issue date, not from today: 1 March to 1 April is 31 and
         // exceeds 30, whereas from 10 March it would be only 22.
         k.t.dataEmissao = QDate(2026, 3, 1);
         k.t.dataVencimento = QDate(2026, 4, 1);
         k.c.diasVencimentoFuturo = 30;
         k.c.editorTemLinhasCusto = true;
         k.t.origem = "M";
       },
       E::Informacao, "Data vencimento maior que 30 dias!", ""},
      {"inactive supplier", [](Caso& k) { k.c.situacaoFornecedor = "I"; }, E::Erro,
       "ATENÇÃO: Este fornecedor está inativo !", ""},
      {"supplier's entity inactive", [](Caso& k) { k.c.entidadeFornecedorAtiva = false; }, E::Erro,
       "Atenção! Esse Fornecedor encontra-se inativado no Sistema. Verificar o Cadastro de "
       "Entidades! ",
       ""},
      {"contract title without contract",
       [](Caso& k) {
         k.t.origem = "T";
         // Zero counts as no contract, the same as leaving it out.
         k.t.idContrato = 0;
       },
       E::Aviso, "É necessário informar o contrato !", ""},
      {"contract of a wrong type",
       [](Caso& k) {
         k.t.origem = "T";
         k.t.idContrato = 5;
         // It is the type that is refused here, not the absent supplier:
         // ChecksThatPassAtTheirEdges accepts a "DP" contract without one.
         k.c.contrato = Contrato{"LO", std::nullopt};
       },
       E::Aviso, "Este contrato não pertence a este fornecedor !", ""},
      {"contract of another supplier",
       [](Caso& k) {
         k.t.origem = "T";
         k.t.idContrato = 5;
         // The contract belongs to supplier 11 and the title to supplier 10; the message is the
         // same as for a wrong type.
         k.c.contrato = Contrato{"FO", 11};
       },
       E::Aviso, "Este contrato não pertence a este fornecedor !", ""},
      {"company not permitted", [](Caso& k) { k.c.empresaPermitida = false; }, E::Erro,
       "Empresa não permitida para este usuário! ", ""},
      {"collection place not permitted", [](Caso& k) { k.c.localPermitido = false; }, E::Erro,
       "Local de Cobrança não permitido para este usuário! ", ""},
      {"discount without date", [](Caso& k) { k.t.desconto = money::Money{500}; }, E::Erro,
       "Foi informado Desconto para este Título mas não foi informado a Data Limite do Desconto. "
       "Por favor, "
       "verifique!",
       "DATA_DESCONTO"},
      {"species not allowed", [](Caso& k) { k.t.codigoEspecie = "NF"; }, E::Erro,
       "Espécie de título não permitida para o usuário! Por favor, verifique!", "CODIGO_ESPECIE"},
      {"user without species", [](Caso& k) { k.c.especiesPermitidas.clear(); }, E::Erro,
       "Espécie de título não permitida para o usuário! Por favor, verifique!", "CODIGO_ESPECIE"},
      {"issued 6 days back",
       [](Caso& k) {
         // Five days back from 10 March opens the window on the 5th; six days back is the 4th,
         // just outside it.
         k.c.diasEmissaoAvulso = 5;
         k.t.dataEmissao = kHoje.addDays(-6);
       },
       E::Aviso, "Data de Emissão não permitida!\r Informe uma data entre 05/03/2026 e 10/03/2026",
       ""},
      {"issued tomorrow",
       [](Caso& k) {
         k.c.diasEmissaoAvulso = 5;
         // The window closes today, so the 11th is refused although it is only one day away.
         k.t.dataEmissao = kHoje.addDays(1);
       },
       E::Aviso, "Data de Emissão não permitida!\r Informe uma data entre 05/03/2026 e 10/03/2026",
       ""},
      {"favoured party of an approved title",
       [](Caso& k) {
         // The lock needs all of this together: a title being changed, stored as approved, and a
         // payee that really differs, here 20 against 21.
         k.c.estado = Estado::Alterando;
         k.c.situacaoAprovacaoGravada = "A";
         k.c.codigoFavorecidoAnterior = 20;
         k.t.codigoFavorecido = 21;
       },
       E::Erro,
       "Atenção! O Favorecido não pode ser alterado com o Título Aprovado, caso necessário desfaça "
       "o processo de "
       "aprovação!",
       ""},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.caso);
    Caso k = valido();
    caso.prepara(k);
    const auto r = verificaAntesGravar(k.t, k.c);
    // Ends the whole test at the first row without a refusal, since the lines below dereference
    // it; the trace names the row.
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->tipo, caso.tipo);
    EXPECT_EQ(r->mensagem, caso.mensagem);
    EXPECT_EQ(r->campo, caso.campo);
  }
  // The untouched sample passes, so each refusal above comes from what its row changed.
  Caso k = valido();
  EXPECT_FALSE(verificaAntesGravar(k.t, k.c).has_value());
}

// The counterpart of the refusals: each row stops just short of a limit or lacks one of the
// conditions a refusal needs. An absent supplier status, for instance, is not treated as an
// inactive one.
TEST(RegrasTitulo, ChecksThatPassAtTheirEdges) {
  const struct {
    const char* caso;
    std::function<void(Caso&)> prepara;
  } casos[] = {
      {"due exactly 30 days ahead",
       [](Caso& k) {
         k.t.dataEmissao = QDate(2026, 3, 1);
         // Exactly 30 days after the issue date: the limit itself is still allowed.
         k.t.dataVencimento = QDate(2026, 3, 31);
         k.c.diasVencimentoFuturo = 30;
         k.c.editorTemLinhasCusto = true;
         k.t.origem = "M";
       }},
      {"due 31 days ahead without cost lines",
       [](Caso& k) {
         k.t.dataEmissao = QDate(2026, 3, 1);
         // The same 31 days that are refused when the editor has cost lines; without them the
         // limit does not apply.
         k.t.dataVencimento = QDate(2026, 4, 1);
         k.c.diasVencimentoFuturo = 30;
         k.t.origem = "M";
       }},
      {"supplier code without supplier row", [](Caso& k) { k.c.situacaoFornecedor.reset(); }},
      {"contract title with an exchange contract",
       [](Caso& k) {
         k.t.origem = "T";
         // An exchange contract satisfies the rule on its own, with no contract id given.
         k.t.contratoCambio = 1;
       }},
      {"contract of the supplier",
       [](Caso& k) {
         k.t.origem = "T";
         k.t.idContrato = 5;
         k.c.contrato = Contrato{"CG", 10};
       }},
      {"contract without supplier",
       [](Caso& k) {
         k.t.origem = "T";
         k.t.idContrato = 5;
         // A contract without a supplier fits a title of any supplier; only a different supplier
         // is an obstacle.
         k.c.contrato = Contrato{"DP", std::nullopt};
       }},
      {"discount 0 without date", [](Caso& k) { k.t.desconto = money::Money{0}; }},
      {"empty discount without date", [](Caso& k) { k.t.desconto.reset(); }},
      {"issued 5 days back",
       [](Caso& k) {
         k.c.diasEmissaoAvulso = 5;
         // 5 March, the first day inside the window.
         k.t.dataEmissao = kHoje.addDays(-5);
       }},
      {"invoice title issued long ago",
       [](Caso& k) {
         k.c.diasEmissaoAvulso = 5;
         // The window applies to origin D and not to M, so even 60 days back passes.
         k.t.origem = "M";
         k.t.dataEmissao = kHoje.addDays(-60);
       }},
      {"changing a title, any issue date",
       [](Caso& k) {
         k.c.diasEmissaoAvulso = 5;
         // The window is also limited to new titles; an existing one keeps its old issue date.
         k.c.estado = Estado::Alterando;
         k.t.dataEmissao = kHoje.addDays(-60);
       }},
      {"favoured party of a pending title",
       [](Caso& k) {
         k.c.estado = Estado::Alterando;
         k.c.situacaoAprovacaoGravada = "N";
         k.c.codigoFavorecidoAnterior = 20;
         k.t.codigoFavorecido = 21;
       }},
      {"approved: empty favoured party cleared again",
       [](Caso& k) {
         k.c.estado = Estado::Alterando;
         k.c.situacaoAprovacaoGravada = "A";
         // No previous payee and code 0 both mean "none", so this is not a change and the approval
         // does not block it.
         k.c.codigoFavorecidoAnterior = std::nullopt;
         k.t.codigoFavorecido = 0;
       }},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.caso);
    Caso k = valido();
    caso.prepara(k);
    const auto r = verificaAntesGravar(k.t, k.c);
    EXPECT_FALSE(r.has_value()) << r->mensagem.toStdString();
  }
}

// The check is also what completes the title: it writes to the object passed in, so these fields
// are right only after it has run.
TEST(RegrasTitulo, SaveAdjustsTheFieldsItOwns) {
  Caso k = valido();
  k.t.modalidadePagamento.clear();
  k.t.abatimento = money::Money{5000};  // typed 50,00
  k.t.descTipoDesconto = "$";
  k.t.codigoFavorecido = 30;
  k.c.contaFavorecido = 77;
  k.c.descricaoTitulo =
      QStringLiteral("Um nome de favorecido bem comprido, com mais de quarenta letras");
  // Without a refusal the adjustments have been made, and the lines below read them from the same
  // title.
  ASSERT_FALSE(verificaAntesGravar(k.t, k.c).has_value());
  EXPECT_EQ(k.t.modalidadePagamento, "00");
  // Looked up from the species code: DUP has key 1 in the context.
  EXPECT_EQ(k.t.sequencialEspecie, 1);
  // The typed 50.00 is discarded, because the allowance comes from the sum of the occurrences.
  EXPECT_EQ(k.t.abatimento, money::Money{0});  // no qualifying occurrence
  EXPECT_EQ(k.t.tipoDesconto, "V");
  // Cut to 40 characters without trimming, so the blank after "com" is the fortieth and stays.
  EXPECT_EQ(k.t.favorecido, "Um nome de favorecido bem comprido, com ");
  EXPECT_EQ(k.t.idContaCorrenteEntidade, 77);

  k.c.somaAbatimentoOcorrencias = money::Money{2000};
  // The second save runs on the same title, which still holds account 77 from the first one, to
  // show that the link is removed and not merely left unset.
  k.t.codigoFavorecido = -1;  // none: the account link goes
  ASSERT_FALSE(verificaAntesGravar(k.t, k.c).has_value());
  EXPECT_EQ(k.t.abatimento, money::Money{2000});
  EXPECT_FALSE(k.t.idContaCorrenteEntidade.has_value());
}

TEST(RegrasTitulo, NewTitleDefaults) {
  const Especie dup{1, "DUP", "Duplicata"}, tit{2, "TIT", "Título"}, nf{3, "NF", "Nota Fiscal"};
  // The order of preference is DUP, then TIT, then what is left. It does not depend on the
  // position in the list, since DUP comes last here.
  EXPECT_EQ(especiePadrao({nf, tit, dup}).codigo, "DUP");
  EXPECT_EQ(especiePadrao({nf, tit}).codigo, "TIT");
  EXPECT_EQ(especiePadrao({nf}).codigo, "NF");
  // An empty list gives a blank species with key 0 instead of failing.
  EXPECT_EQ(especiePadrao({}).sequencial, 0);
  EXPECT_EQ(especiePadrao({}).codigo, "");

  ContextoInclusao c;
  c.proximoSequencial = 501;
  // Zero means that no company is selected in the list.
  c.empresaLista = 0;
  c.empresaAtual = 12;
  c.codigoUsuario = 16384;
  c.usuario = "ANA";
  // DUP is not permitted to this user, so TIT becomes the default.
  c.especiesPermitidas = {nf, tit};
  c.indiceEmpresa = 1;
  c.descricaoIndiceEmpresa = "Real";
  c.hoje = kHoje;
  NovoTitulo n = novoTitulo(c);
  EXPECT_EQ(n.titulo.sequencial, 501);
  EXPECT_EQ(n.titulo.codigoEmpresa, 12);       // no company chosen in the list
  EXPECT_EQ(n.titulo.codigoEmpresaLocal, 12);  // no parameter: the current company
  EXPECT_EQ(n.titulo.origem, "D");
  EXPECT_EQ(n.titulo.modalidadePagamento, "00");
  EXPECT_EQ(n.titulo.codigoEspecie, "TIT");
  EXPECT_EQ(n.descricaoEspecie, "Título");
  EXPECT_EQ(n.titulo.desconto, money::Money{0});
  EXPECT_EQ(n.titulo.tipoDesconto, "P");
  EXPECT_EQ(n.titulo.descTipoDesconto, "%");
  EXPECT_EQ(n.titulo.codigoIndice, 1);
  EXPECT_EQ(n.titulo.dataEmissao, kHoje);
  EXPECT_EQ(n.titulo.usuarioCriacao, "ANA");

  // Both sources are now filled in and differ from the current company 12: the list decides the
  // title's company, and the parameter decides the place of collection.
  c.empresaLista = 2;
  c.localCobrancaParametro = 1;
  c.indiceEmpresa.reset();
  c.especiesPermitidas.clear();
  n = novoTitulo(c);
  EXPECT_EQ(n.titulo.codigoEmpresa, 2);
  EXPECT_EQ(n.titulo.codigoEmpresaLocal, 1);
  // A company without an index and a user without species both lead to 0, and the new title is
  // still created.
  EXPECT_EQ(n.titulo.codigoIndice, 0);
  EXPECT_EQ(n.titulo.sequencialEspecie, 0);
}

// Two independent rules: the origin is looked at only when the list is shown, the approval history
// only when approval control is on.
TEST(RegrasTitulo, DeleteChecks) {
  const QString origem =
      "Atenção! Só é permitido excluir Títulos de Origem Notas de Entrada, Contratos, "
      "Adiantamentos e Conversão "
      "por suas respectivas Telas!";
  const struct {
    const char* origem;
    bool listaExibida;
    bool aprovacao;
    // The values are examined from left to right and the first one above zero decides: {1,1,1}
    // reports approved, {0,2,1} endorsed although a rejection is counted too, and {0,0,1}
    // rejected.
    HistoricoAprovacao historico;
    QString mensagem;  // empty: allowed
  } casos[] = {
      {"D", true, false, {}, ""},
      {"M", true, false, {}, origem},
      {"T", true, false, {}, origem},
      {"A", true, false, {}, origem},
      {"O", true, false, {}, origem},
      {"P", true, false, {}, ""},
      {"M", false, false, {}, ""},  // the hidden list (the header's path) skips the origin rule
      {"D", false, true, {1, 1, 1}, "Atenção! Não é permitido excluir um título já aprovado!"},
      {"D", false, true, {0, 2, 1}, "Atenção! Não é permitido excluir um título já vistado!"},
      {"D", false, true, {0, 0, 1}, "Atenção! Não é permitido excluir um título reprovado!"},
      {"D", false, false, {1, 0, 0}, ""},  // approval control off
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.origem) + (c.listaExibida ? " shown" : " hidden"));
    const auto r = verificaAntesExcluir(c.origem, c.listaExibida, c.aprovacao, c.historico);
    EXPECT_EQ(r ? r->mensagem : QString(), c.mensagem);
    if (r) {
      EXPECT_EQ(r->tipo, TipoMensagem::Informacao);
    }
  }
}

// The date can be edited only when three things coincide: a new title, origin D and a number of
// days above zero. Changing any one of them locks it.
TEST(RegrasTitulo, IssueDateWindow) {
  EXPECT_TRUE(habilitarDataEmissao(Estado::Inserindo, "D", 5));
  EXPECT_FALSE(habilitarDataEmissao(Estado::Inserindo, "D", 0));  // no parameter: stays locked
  EXPECT_FALSE(habilitarDataEmissao(Estado::Inserindo, "", 5));
  EXPECT_FALSE(habilitarDataEmissao(Estado::Inserindo, "M", 5));
  EXPECT_FALSE(habilitarDataEmissao(Estado::Alterando, "D", 5));
  Titulo t;
  t.origem = "D";
  // 4 March, one day before the window that 5 days open from 10 March.
  t.dataEmissao = kHoje.addDays(-6);
  const auto r = validaDataEmissao(t, Estado::Inserindo, 5, kHoje);
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->titulo, "Atenção");
  // Zero days switches the window off, so the same date that was refused above passes.
  EXPECT_FALSE(validaDataEmissao(t, Estado::Inserindo, 0, kHoje).has_value());
}
