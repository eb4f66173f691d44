/*
 * Rewrites an Office file in memory: substituiMarcadores unpacks it with leZip, takes the format
 * from the entry names, rewrites the XML of the parts that hold text and packs the list again with
 * escreveZip. Inside a part, visitaParagrafos finds the paragraphs, juntaPedacos collects their
 * text nodes, and substituiNoParagrafo searches the joined text and writes the results back
 * through the node handles. textoDocumento takes the same walk but only reads. Package and XML
 * failures are thrown as ErroModeloOffice, and the only state kept between calls is the compiled
 * patterns.
 */
#include "edocs/documents/ModeloOffice.h"

#include <zip.h>

#include <QRegularExpression>
#include <cstring>
#include <functional>
#include <pugixml.hpp>
#include <string>
#include <vector>

namespace edocs {

namespace {

const QString kPacoteInvalido =
    QStringLiteral("O modelo não é um documento ODT ou DOCX válido (pacote zip ilegível).");

// The message belongs to `e`, so it must be copied like this before zip_error_fini runs.
QString textoErro(zip_error_t* e) { return QString::fromUtf8(zip_error_strerror(e)); }

// The parts of a package that hold the document's text.
bool parteComTexto(FormatoOffice formato, const QString& nome) {
  if (formato == FormatoOffice::Odt)
    return nome == QLatin1String("content.xml") || nome == QLatin1String("styles.xml");
  // Anchored at both ends: word/header.xml and word/header2.xml match, word/footnotes.xml does
  // not.
  static const QRegularExpression partes(
      QStringLiteral("^word/(document|header[0-9]*|footer[0-9]*)\\.xml$"));
  return partes.match(nome).hasMatch();
}

bool ehParagrafo(const pugi::xml_node& n, FormatoOffice formato) {
  if (n.type() != pugi::node_element) return false;
  const char* nome = n.name();
  // pugixml does not resolve namespaces, so the prefix is part of the name. The whole name is
  // compared, which keeps w:pPr from passing as a paragraph.
  if (formato == FormatoOffice::Docx) return std::strcmp(nome, "w:p") == 0;
  return std::strcmp(nome, "text:p") == 0 || std::strcmp(nome, "text:h") == 0;
}

// The text pieces of one paragraph in document order; nested paragraphs (text boxes,
// notes) are paragraphs of their own. In DOCX only the text of w:t elements counts
// (field codes and deleted text are not the document's text).
void juntaPedacos(const pugi::xml_node& no, FormatoOffice formato,
                  std::vector<pugi::xml_node>& pedacos) {
  for (pugi::xml_node f = no.first_child(); f; f = f.next_sibling()) {
    if (f.type() == pugi::node_pcdata || f.type() == pugi::node_cdata) {
      if (formato == FormatoOffice::Odt || std::strcmp(no.name(), "w:t") == 0) pedacos.push_back(f);
    } else if (f.type() == pugi::node_element && !ehParagrafo(f, formato)) {
      juntaPedacos(f, formato, pedacos);
    }
  }
}

// A text node with a working copy of its text. `inicio` is the offset in the paragraph's original
// joined text and stays fixed while `texto` changes; the marker positions depend on that.
struct Pedaco {
  pugi::xml_node no;
  QString texto;
  int inicio = 0;
  bool alterado = false;
};

// The piece that holds position `pos` of the paragraph's text.
int pedacoDe(const std::vector<Pedaco>& p, int pos) {
  // Needs at least one piece, sorted by `inicio`. The last piece starting at or before `pos` wins,
  // so an empty piece that shares its start with the next one is passed over.
  int i = 0;
  while (i + 1 < static_cast<int>(p.size()) && p[i + 1].inicio <= pos) ++i;
  return i;
}

// Joins the pieces, finds the markers in the joined text and maps each back to its pieces. With
// "Sr. <<NO" and "ME>>, ola" the pieces start at 0 and 8 and the marker spans 4 to 12. The first
// piece keeps its 4 characters and gains the value, "Sr. Ana"; the second drops 12 - 8 = 4
// characters and keeps ", ola".
void substituiNoParagrafo(const pugi::xml_node& paragrafo, FormatoOffice formato,
                          const ValoresMarcadores& valores) {
  std::vector<pugi::xml_node> nos;
  juntaPedacos(paragrafo, formato, nos);
  if (nos.empty()) return;
  std::vector<Pedaco> pedacos;
  QString texto;
  for (const pugi::xml_node& n : nos) {
    Pedaco p;
    p.no = n;
    p.texto = QString::fromUtf8(n.value());
    p.inicio = texto.size();
    texto += p.texto;
    pedacos.push_back(p);
  }
  // Tested on the joined text, so a "<<" split between two pieces is still seen.
  if (!texto.contains(QLatin1String("<<"))) return;

  // The name may not contain angle brackets, so a stray "<<" cannot swallow the next marker: "<<A
  // <<B>>" yields only B. An empty "<<>>" does not match.
  static const QRegularExpression marcador(QStringLiteral("<<([^<>]+)>>"));
  struct Achado {
    int inicio, fim;
    QString valor;
  };
  std::vector<Achado> achados;
  for (auto it = marcador.globalMatch(texto); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    // "<< nome >>" is looked up as NOME, so the keys of `valores` must already be trimmed and in
    // upper case.
    const auto v = valores.constFind(m.captured(1).trimmed().toUpper());
    if (v == valores.cend()) continue;  // no such field: the marker stays
    achados.push_back({static_cast<int>(m.capturedStart()), static_cast<int>(m.capturedEnd()), *v});
  }
  // From the last marker back, so the positions of the earlier ones still hold.
  for (auto a = achados.rbegin(); a != achados.rend(); ++a) {
    const int i = pedacoDe(pedacos, a->inicio);
    // `fim` is one past the marker. Without the - 1, a marker ending exactly at a piece's end
    // would wrongly involve the next piece.
    const int j = pedacoDe(pedacos, a->fim - 1);
    Pedaco& primeiro = pedacos[i];
    if (i == j) {
      primeiro.texto = primeiro.texto.left(a->inicio - primeiro.inicio) + a->valor +
                       primeiro.texto.mid(a->fim - primeiro.inicio);
    } else {
      primeiro.texto = primeiro.texto.left(a->inicio - primeiro.inicio) + a->valor;
      // Pieces wholly inside the marker are emptied, not removed, so the runs and the node handles
      // stay as they were.
      for (int k = i + 1; k < j; ++k) {
        pedacos[k].texto.clear();
        pedacos[k].alterado = true;
      }
      Pedaco& ultimo = pedacos[j];
      // This piece may already hold the value of a later marker, but that lies after a->fim, so
      // the cut still falls on original text.
      ultimo.texto = ultimo.texto.mid(a->fim - ultimo.inicio);
      ultimo.alterado = true;
    }
    primeiro.alterado = true;
  }
  for (Pedaco& p : pedacos) {
    if (!p.alterado) continue;
    p.no.set_value(p.texto.toUtf8().constData());
    // Word processors drop spaces at the ends of a w:t unless it carries xml:space="preserve", and
    // a replacement can leave a piece such as "Sr. " ending in one.
    if (formato == FormatoOffice::Docx) {
      pugi::xml_node t = p.no.parent();
      pugi::xml_attribute espaco = t.attribute("xml:space");
      if (!espaco) espaco = t.append_attribute("xml:space");
      espaco.set_value("preserve");
    }
  }
}

void visitaParagrafos(const pugi::xml_node& no, FormatoOffice formato,
                      const std::function<void(const pugi::xml_node&)>& f) {
  for (pugi::xml_node c = no.first_child(); c; c = c.next_sibling()) {
    if (c.type() != pugi::node_element) continue;
    // `f` runs before the descent and the loop goes on from `c`, so `f` may change values and
    // attributes but must not remove `c`. Nested paragraphs get their own call after the outer
    // one.
    if (ehParagrafo(c, formato)) f(c);
    visitaParagrafos(c, formato, f);
  }
}

// pugixml hands over the output in several chunks, so each write appends.
struct Escritor : pugi::xml_writer {
  QByteArray saida;
  void write(const void* data, size_t size) override {
    saida.append(static_cast<const char*>(data), static_cast<qsizetype>(size));
  }
};

pugi::xml_document leXml(const QByteArray& xml) {
  pugi::xml_document doc;
  // parse_ws_pcdata keeps text nodes made only of blanks; without it a run holding one space would
  // vanish and join two words. parse_full keeps comments, processing instructions, the declaration
  // and the doctype for the save.
  const pugi::xml_parse_result r =
      doc.load_buffer(xml.constData(), static_cast<size_t>(xml.size()),
                      pugi::parse_full | pugi::parse_ws_pcdata, pugi::encoding_utf8);
  if (!r)
    throw ErroModeloOffice(QStringLiteral("O modelo tem uma parte XML ilegível: %1")
                               .arg(QString::fromUtf8(r.description())));
  return doc;
}

}  // namespace

QList<EntradaZip> leZip(const QByteArray& pacote) {
  zip_error_t erro;
  zip_error_init(&erro);
  // The 0 leaves the buffer with `pacote`, which must stay alive until the archive is closed.
  zip_source_t* fonte = zip_source_buffer_create(
      pacote.constData(), static_cast<zip_uint64_t>(pacote.size()), 0, &erro);
  if (!fonte) {
    zip_error_fini(&erro);
    throw ErroModeloOffice(kPacoteInvalido);
  }
  zip_t* zip = zip_open_from_source(fonte, ZIP_RDONLY, &erro);
  if (!zip) {
    // Opening takes over the source only when it succeeds; after a failure it is still ours to
    // free.
    zip_source_free(fonte);
    zip_error_fini(&erro);
    throw ErroModeloOffice(kPacoteInvalido);
  }
  QList<EntradaZip> entradas;
  const zip_int64_t n = zip_get_num_entries(zip, 0);
  for (zip_int64_t i = 0; i < n; ++i) {
    zip_stat_t st;
    zip_stat_init(&st);
    zip_file_t* arquivo = nullptr;
    // zip_fopen_index comes last, so no entry is open when this branch runs. The size must be
    // known because it sets the buffer below.
    if (zip_stat_index(zip, static_cast<zip_uint64_t>(i), 0, &st) != 0 ||
        !(st.valid & ZIP_STAT_SIZE) || !(st.valid & ZIP_STAT_NAME) ||
        !(arquivo = zip_fopen_index(zip, static_cast<zip_uint64_t>(i), 0))) {
      // The text belongs to the archive, so it is copied before zip_discard frees it.
      const QString texto = QString::fromUtf8(zip_strerror(zip));
      zip_discard(zip);
      throw ErroModeloOffice(kPacoteInvalido + QStringLiteral(" ") + texto);
    }
    EntradaZip e;
    e.nome = QString::fromUtf8(st.name);
    e.dados.resize(static_cast<qsizetype>(st.size));
    const zip_int64_t lidos = zip_fread(arquivo, e.dados.data(), st.size);
    zip_fclose(arquivo);
    // A short or failed read (-1) rejects the whole package, so a truncated entry is not returned.
    if (lidos != static_cast<zip_int64_t>(st.size)) {
      zip_discard(zip);
      throw ErroModeloOffice(kPacoteInvalido);
    }
    entradas << e;
  }
  zip_discard(zip);
  zip_error_fini(&erro);
  return entradas;
}

QByteArray escreveZip(const QList<EntradaZip>& entradas) {
  zip_error_t erro;
  zip_error_init(&erro);
  // A null buffer gives a source that grows in memory as the archive is written.
  zip_source_t* destino = zip_source_buffer_create(nullptr, 0, 0, &erro);
  if (!destino)
    throw ErroModeloOffice(QStringLiteral("Falha ao montar o documento: ") + textoErro(&erro));
  // zip_close and zip_discard release the archive's reference to the source. This extra one keeps
  // the bytes readable afterwards.
  zip_source_keep(destino);
  zip_t* zip = zip_open_from_source(destino, ZIP_TRUNCATE, &erro);
  if (!zip) {
    const QString texto = textoErro(&erro);
    zip_source_free(destino);
    zip_error_fini(&erro);
    throw ErroModeloOffice(QStringLiteral("Falha ao montar o documento: ") + texto);
  }
  // Always throws, so callers need no return after it. The discard drops the archive's reference
  // and the free drops the kept one.
  auto falha = [&](const QString& texto) {
    zip_discard(zip);
    zip_source_free(destino);
    zip_error_fini(&erro);
    throw ErroModeloOffice(QStringLiteral("Falha ao montar o documento: ") + texto);
  };
  for (const EntradaZip& e : entradas) {
    const QByteArray nome = e.nome.toUtf8();
    // A name ending in a slash is a directory entry; its `dados` are not written.
    if (nome.endsWith('/')) {
      if (zip_dir_add(zip, nome.constData(), ZIP_FL_ENC_UTF_8) < 0)
        falha(QString::fromUtf8(zip_strerror(zip)));
      continue;
    }
    // The entries' buffers outlive zip_close: the list is the caller's.
    zip_source_t* s =
        zip_source_buffer(zip, e.dados.constData(), static_cast<zip_uint64_t>(e.dados.size()), 0);
    // With ZIP_FL_OVERWRITE a repeated name replaces the earlier entry instead of failing.
    const zip_int64_t idx =
        s ? zip_file_add(zip, nome.constData(), s, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) : -1;
    if (idx < 0) {
      // zip_file_add owns the source only on success, so a refused one is freed here.
      if (s) zip_source_free(s);
      falha(QString::fromUtf8(zip_strerror(zip)));
    }
    const bool armazenado = e.nome == QLatin1String("mimetype");
    zip_set_file_compression(zip, static_cast<zip_uint64_t>(idx),
                             armazenado ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0);
  }
  // The entries are compressed and written only now. A failed close leaves the archive open, which
  // is why `falha` may still discard it.
  if (zip_close(zip) != 0) falha(QString::fromUtf8(zip_strerror(zip)));

  QByteArray saida;
  // The size comes from seeking to the end; a failed open or a short read leaves `saida` empty,
  // and the test below turns that into the exception.
  if (zip_source_open(destino) == 0) {
    zip_source_seek(destino, 0, SEEK_END);
    const zip_int64_t tamanho = zip_source_tell(destino);
    zip_source_seek(destino, 0, SEEK_SET);
    if (tamanho > 0) {
      saida.resize(static_cast<qsizetype>(tamanho));
      if (zip_source_read(destino, saida.data(), static_cast<zip_uint64_t>(tamanho)) != tamanho)
        saida.clear();
    }
    zip_source_close(destino);
  }
  zip_source_free(destino);
  zip_error_fini(&erro);
  if (saida.isEmpty()) throw ErroModeloOffice(QStringLiteral("Falha ao montar o documento."));
  return saida;
}

// Each pass scans the whole list, so entry order does not matter, and a package with both parts
// counts as DOCX.
FormatoOffice formatoOffice(const QList<EntradaZip>& entradas) {
  for (const EntradaZip& e : entradas)
    if (e.nome == QLatin1String("word/document.xml")) return FormatoOffice::Docx;
  for (const EntradaZip& e : entradas)
    if (e.nome == QLatin1String("content.xml")) return FormatoOffice::Odt;
  throw ErroModeloOffice(
      QStringLiteral("O modelo não é um documento ODT ou DOCX (não há texto no pacote)."));
}

QString extensaoOffice(FormatoOffice formato) {
  return formato == FormatoOffice::Odt ? QStringLiteral(".odt") : QStringLiteral(".docx");
}

QByteArray substituiMarcadoresXml(const QByteArray& xml, FormatoOffice formato,
                                  const ValoresMarcadores& valores) {
  pugi::xml_document doc = leXml(xml);
  visitaParagrafos(doc, formato,
                   [&](const pugi::xml_node& p) { substituiNoParagrafo(p, formato, valores); });
  Escritor w;
  // format_raw adds no indentation or line breaks, which could otherwise become text of the
  // document.
  doc.save(w, "", pugi::format_raw, pugi::encoding_utf8);
  return w.saida;
}

QByteArray substituiMarcadores(const QByteArray& documento, const ValoresMarcadores& valores) {
  QList<EntradaZip> entradas = leZip(documento);
  const FormatoOffice formato = formatoOffice(entradas);
  // The other entries keep their bytes and their place in the list.
  for (EntradaZip& e : entradas)
    if (parteComTexto(formato, e.nome)) e.dados = substituiMarcadoresXml(e.dados, formato, valores);
  return escreveZip(entradas);
}

// A nested paragraph gives its own line after the paragraph around it, and a paragraph without
// text gives an empty line.
QString textoDocumento(const QByteArray& documento) {
  const QList<EntradaZip> entradas = leZip(documento);
  const FormatoOffice formato = formatoOffice(entradas);
  const QString corpo = formato == FormatoOffice::Odt ? QStringLiteral("content.xml")
                                                      : QStringLiteral("word/document.xml");
  QStringList linhas;
  for (const EntradaZip& e : entradas) {
    if (e.nome != corpo) continue;
    pugi::xml_document doc = leXml(e.dados);
    visitaParagrafos(doc, formato, [&](const pugi::xml_node& p) {
      std::vector<pugi::xml_node> nos;
      juntaPedacos(p, formato, nos);
      QString linha;
      for (const pugi::xml_node& n : nos) linha += QString::fromUtf8(n.value());
      linhas << linha;
    });
  }
  return linhas.join(QLatin1Char('\n'));
}

}  // namespace edocs
