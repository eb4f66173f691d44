/*
 * Turns the message records into the XML text that is stored and sent, by appending to a single
 * string. One SerializaObjetoSafeTrace overload per record writes its element, and `lista` picks
 * the overload by item type, so the nesting follows the structs. The order of the calls is the
 * order of the elements: moving a line changes the output. GeraXMLSafeTrace builds the tree first
 * and then lets the one-argument `texto` add the declaration and cut the envelope.
 */
#include "integrations/rules/safetrace/RegistrosSafeTrace.h"

namespace safetrace {

namespace {

// Works character by character on the source, so the ampersand of an entity just written is not
// escaped again. Quotes can stay as they are because values appear only between tags, not in
// attributes.
void escapa(QString& s, const QString& t) {
  for (const QChar c : t) {
    if (c == u'&')
      s += QLatin1String("&amp;");
    else if (c == u'<')
      s += QLatin1String("&lt;");
    else if (c == u'>')
      s += QLatin1String("&gt;");
    else
      s += c;
  }
}

// Null and empty texts both give the self-closed form. The name is written unescaped, so it must
// be a valid element name.
void texto(QString& s, const char* nome, const QString& v) {
  s += u'<';
  s += QLatin1String(nome);
  if (v.isEmpty()) {
    s += QLatin1String("/>");
    return;
  }
  s += u'>';
  escapa(s, v);
  s += QLatin1String("</");
  s += QLatin1String(nome);
  s += u'>';
}

// A number never gives the empty element, since 0 becomes "0". Leading zeros are lost: a tax id
// 01234567000189 is written as 1234567000189.
void inteiro(QString& s, const char* nome, qint64 v) { texto(s, nome, QString::number(v)); }

// The overload is found through the item's namespace when the template is used, so a new record
// type needs its overload in safetrace.
template <class T>
void lista(QString& s, const char* nome, const std::vector<T>& itens) {
  if (itens.empty()) {
    s += u'<' + QLatin1String(nome) + QLatin1String("/>");
    return;
  }
  s += u'<' + QLatin1String(nome) + u'>';
  for (const T& i : itens) SerializaObjetoSafeTrace(s, i);
  s += QLatin1String("</") + QLatin1String(nome) + u'>';
}

void abre(QString& s, const char* nome) { s += u'<' + QLatin1String(nome) + u'>'; }
void fecha(QString& s, const char* nome) { s += QLatin1String("</") + QLatin1String(nome) + u'>'; }

QString texto(const QString& arvore) {
  QString t = QStringLiteral("<?xml version=\"1.0\"?>\r\n<Envelope><Body>") + arvore +
              QStringLiteral("</Body></Envelope>\r\n");
  // The longer pieces come first. A manifest loses the envelope together with its romaneio tags,
  // and the two short pieces then find nothing. An order does not match the long ones and loses
  // only the envelope. With the short ones first, the romaneio tags would remain.
  for (const char* fora : {"<Envelope><Body><romaneio>", "</romaneio></Body></Envelope>",
                           "<Envelope><Body>", "</Body></Envelope>"}) {
    // Removing the first match is enough: "<" is escaped in values, so no field can contain one of
    // these pieces.
    const int i = t.indexOf(QLatin1String(fora));
    if (i >= 0) t.remove(i, int(qstrlen(fora)));
  }
  return t;
}

}  // namespace

void SerializaObjetoSafeTrace(QString& s, const loteDesossa& l) {
  abre(s, "loteDesossa");
  texto(s, "inter", l.inter);
  fecha(s, "loteDesossa");
}

void SerializaObjetoSafeTrace(QString& s, const caixa& c) {
  abre(s, "caixa");
  inteiro(s, "codigoArquivo", c.codigoArquivo);
  texto(s, "numeroPedido", c.numeroPedido);
  inteiro(s, "codigoProduto", c.codigoProduto);
  texto(s, "nomeProduto", c.nomeProduto);
  texto(s, "pesoLiquidoProduto", c.pesoLiquidoProduto);
  texto(s, "idCaixa", c.idCaixa);
  texto(s, "dataDesossa", c.dataDesossa);
  // An absent record still leaves its element in place, empty. A present one with an empty `inter`
  // is written differently, as an element holding an empty `inter`.
  if (c.loteDesossa)
    SerializaObjetoSafeTrace(s, *c.loteDesossa);
  else
    s += QLatin1String("<loteDesossa/>");
  texto(s, "sifFrigorifico", c.sifFrigorifico);
  texto(s, "numeroNota", c.numeroNota);
  texto(s, "palete", c.palete);
  inteiro(s, "cnpjDestino", c.cnpjDestino);
  fecha(s, "caixa");
}

void SerializaObjetoSafeTrace(QString& s, const entrada& e) {
  abre(s, "entrada");
  inteiro(s, "codigoArquivo", e.codigoArquivo);
  texto(s, "numeroPedido", e.numeroPedido);
  texto(s, "dataAbate", e.dataAbate);
  texto(s, "loteAbate", e.loteAbate);
  texto(s, "sequencialAbateLote", e.sequencialAbateLote);
  texto(s, "sexo", e.sexo);
  texto(s, "idBanda", e.idBanda);
  inteiro(s, "qtdeDentes", e.qtdeDentes);
  texto(s, "acabamento", e.acabamento);
  texto(s, "pesoCarcacaQuente", e.pesoCarcacaQuente);
  texto(s, "dataDesossa", e.dataDesossa);
  texto(s, "loteDesossa", e.loteDesossa);
  texto(s, "nomeQuarto", e.nomeQuarto);
  texto(s, "sifFrigorifico", e.sifFrigorifico);
  texto(s, "razaosocialFrigorifico", e.razaosocialFrigorifico);
  inteiro(s, "cnpjFrigorifico", e.cnpjFrigorifico);
  texto(s, "ufFrigorifico", e.ufFrigorifico);
  texto(s, "municipioFrigorifico", e.municipioFrigorifico);
  texto(s, "nomePropriedade", e.nomePropriedade);
  texto(s, "razaoSocialPropriedade", e.razaoSocialPropriedade);
  inteiro(s, "cnpjPropriedade", e.cnpjPropriedade);
  texto(s, "ufPropriedade", e.ufPropriedade);
  texto(s, "nirfPropriedade", e.nirfPropriedade);
  texto(s, "municipioPropriedade", e.municipioPropriedade);
  texto(s, "latitudePropriedade", e.latitudePropriedade);
  texto(s, "longitudePropriedade", e.longitudePropriedade);
  texto(s, "CAR", e.CAR);
  texto(s, "codPropriedade", e.codPropriedade);
  texto(s, "nfPropriedade", e.nfPropriedade);
  texto(s, "GTA", e.GTA);
  texto(s, "sifDesossa", e.sifDesossa);
  fecha(s, "entrada");
}

void SerializaObjetoSafeTrace(QString& s, const pedido& p) {
  abre(s, "pedido");
  texto(s, "tipoProteina", p.tipoProteina);
  texto(s, "numeroPedido", p.numeroPedido);
  texto(s, "emailRetorno", p.emailRetorno);
  texto(s, "sifFrigorifico", p.sifFrigorifico);
  texto(s, "siglaWebService", p.siglaWebService);
  lista(s, "entradas", p.entradas);
  lista(s, "caixas", p.caixas);
  fecha(s, "pedido");
}

void SerializaObjetoSafeTrace(QString& s, const romaneio& r) {
  abre(s, "romaneio");
  lista(s, "pedidos", r.pedidos);
  fecha(s, "romaneio");
}

QString GeraXMLSafeTrace(const romaneio& r) {
  QString arvore;
  SerializaObjetoSafeTrace(arvore, r);
  return texto(arvore);
}

QString GeraXMLSafeTrace(const pedido& p) {
  QString arvore;
  SerializaObjetoSafeTrace(arvore, p);
  return texto(arvore);
}

}  // namespace safetrace
