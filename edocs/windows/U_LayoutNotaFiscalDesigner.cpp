/*
 * Edits a pre-printed form on a millimetre scene. layout_ is the single source of truth: each box
 * holds just a band flag and an index and looks its field up there, and the property controls are
 * filled from it and written back to it. Small changes refresh one box, while changes to the page,
 * the band or the list of fields go through redesenhar, which rebuilds the scene because the
 * indexes may have shifted. The flags preenchendo_, selecionando_ and atualizando_ keep
 * program-made changes from being taken for the user's. Saving, printing and previewing hand a
 * checked layout to callbacks.
 */
#include "edocs/windows/U_LayoutNotaFiscalDesigner.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QStyleOptionGraphicsItem>
#include <cmath>

#include "edocs/windows/SuperficieLayout.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/EventErrors.h"
#include "ui_U_LayoutNotaFiscalDesigner.h"

namespace {

using edocs::AlinhamentoCampo;
using edocs::CampoLayout;

constexpr double kPasso = 0.5;  // mm: where a drag leaves a box
const QString kTextoFixo = QStringLiteral("(texto fixo)");

// Rounds to the nearest half millimetre: 12.3 / 0.5 = 24.6, rounded to 25, gives 12.5.
double arredonda(double v) { return std::round(v / kPasso) * kPasso; }

}  // namespace

// One field's box on the page: dragged within its page (or its row of the items band),
// drawn with its datum's name or its fixed text.
class ItemCampoLayout : public QGraphicsRectItem {
 public:
  // The index must already exist in layout_, because atualizar() reads the field straight away. A
  // box is valid only until its list gains or loses a field; redesenhar then replaces them all.
  ItemCampoLayout(TF_LayoutNotaFiscalDesigner& d, bool banda, int indice)
      : d_(d), banda_(banda), indice_(indice) {
    setFlags(ItemIsMovable | ItemIsSelectable | ItemSendsGeometryChanges);
    // Width 0 makes a cosmetic pen, one pixel wide at any zoom; a width of 1 would be a millimetre
    // here.
    setPen(QPen(QColor(0, 90, 200), 0));
    setBrush(QColor(0, 90, 200, 28));
    atualizar();
  }

  bool banda() const { return banda_; }
  int indice() const { return indice_; }

  // The area the box moves in, in the scene: the page, or the first row of the band.
  QRectF area() const {
    // Field positions are relative to this area. In a band whose top is at 60 mm, a field with y =
    // 2 is drawn at 62 on the scene.
    const edocs::LayoutNotaFiscal& l = d_.layout();
    if (banda_ && l.itens) return QRectF(0, l.itens->topo, l.largura, l.itens->alturaLinha);
    return QRectF(0, 0, l.largura, l.altura);
  }

  const CampoLayout& campo() const {
    const edocs::LayoutNotaFiscal& l = d_.layout();
    // at() does not check the range in release builds, so the index has to be valid here, unlike
    // in the designer's campo(), which returns null.
    return banda_ ? l.itens->campos.at(indice_) : l.campos.at(indice_);
  }

  void atualizar() {
    const CampoLayout& c = campo();
    // While the flag is set, itemChange neither rounds nor limits the position and does not report
    // a drag. A stored x of 12.3 is thus shown at 12.3 instead of being turned into 12.5 and
    // written back.
    atualizando_ = true;
    setRect(0, 0, c.largura, c.altura);
    setPos(area().left() + c.x, area().top() + c.y);
    atualizando_ = false;
    update();
  }

  void paint(QPainter* p, const QStyleOptionGraphicsItem* o, QWidget* w) override {
    QGraphicsRectItem::paint(p, o, w);
    const CampoLayout& c = campo();
    // A field without a font of its own is drawn with the layout's.
    const edocs::FonteLayout& f = c.fonte ? *c.fonte : d_.layout().fonte;
    // The scene is in millimetres: the text is drawn ten times larger on a painter
    // scaled down, so that small sizes keep their shape.
    constexpr double k = 10;
    p->save();
    p->scale(1 / k, 1 / k);
    QFont fonte(f.familia);
    // Points become millimetres and then tenths: 10 pt is 10 * 25.4 / 72 * 10 = 35.28, so 35
    // units, or 3.5 mm on the page. The lower bound of 1 is there because setPixelSize needs a
    // positive size.
    fonte.setPixelSize(std::max(1, int(std::lround(f.tamanho * 25.4 / 72.0 * k))));
    fonte.setBold(f.negrito);
    fonte.setItalic(f.italico);
    p->setFont(fonte);
    p->setPen(Qt::black);
    const Qt::Alignment h = c.alinhamento == AlinhamentoCampo::Centro    ? Qt::AlignHCenter
                            : c.alinhamento == AlinhamentoCampo::Direita ? Qt::AlignRight
                                                                         : Qt::AlignLeft;
    p->drawText(QRectF(0, 0, c.largura * k, c.altura * k), int(h | Qt::AlignVCenter),
                c.fixo() ? c.texto : c.campo);
    p->restore();
  }

 protected:
  QVariant itemChange(GraphicsItemChange mudanca, const QVariant& valor) override {
    // Qt asks here before it moves the box, and the value returned is the position used. The point
    // is made relative to the area, rounded, then limited, so the limit wins: on a 180 mm page a
    // 30 mm box dropped at 152.3 rounds to 152.5 and ends at 150.
    if (mudanca == ItemPositionChange && !atualizando_) {
      const QRectF a = area();
      QPointF p = valor.toPointF() - a.topLeft();
      // The inner max keeps the upper limit from going below zero when the box is wider than its
      // area; std::clamp requires ordered limits. Such a box stays at 0.
      p.setX(std::clamp(arredonda(p.x()), 0.0, std::max(0.0, a.width() - rect().width())));
      p.setY(std::clamp(arredonda(p.y()), 0.0, std::max(0.0, a.height() - rect().height())));
      return p + a.topLeft();
    }
    // By now the position is the corrected one, so the designer stores what is on screen.
    if (mudanca == ItemPositionHasChanged && !atualizando_) d_.campoArrastado(this);
    // Only gaining the selection is reported. Losing it is handled by the scene's
    // selectionChanged, which can tell a click on the paper from a move to another box.
    if (mudanca == ItemSelectedHasChanged && valor.toBool()) d_.selecionarCampo(banda_, indice_);
    return QGraphicsRectItem::itemChange(mudanca, valor);
  }

 private:
  TF_LayoutNotaFiscalDesigner& d_;
  bool banda_;
  int indice_;
  bool atualizando_ = false;
};

TF_LayoutNotaFiscalDesigner::TF_LayoutNotaFiscalDesigner(const edocs::LayoutNotaFiscal& layout,
                                                         edocs::CatalogoCamposLayout catalogo,
                                                         QWidget* parent)
    : QDialog(parent),
      ui(std::make_unique<Ui::TF_LayoutNotaFiscalDesigner>()),
      layout_(layout),
      catalogo_(std::move(catalogo)) {
  ui->setupUi(this);
  ViewPagina = ui->ViewPagina;
  CenaPagina = ViewPagina->cena();
  cbCampo = ui->cbCampo;
  edtTexto = ui->edtTexto;
  spX = ui->spX;
  spY = ui->spY;
  spLargura = ui->spLargura;
  spAltura = ui->spAltura;
  cbAlinhamento = ui->cbAlinhamento;
  edtFormato = ui->edtFormato;
  spTamanhoFonte = ui->spTamanhoFonte;
  ckNegrito = ui->ckNegrito;
  ckQuebraLinha = ui->ckQuebraLinha;
  spLarguraPagina = ui->spLarguraPagina;
  spAlturaPagina = ui->spAlturaPagina;
  ckBandaItens = ui->ckBandaItens;
  spTopoItens = ui->spTopoItens;
  spAlturaLinha = ui->spAlturaLinha;
  spLinhas = ui->spLinhas;
  ckContinua = ui->ckContinua;
  lblPosicao = ui->lblPosicao;
  B_NovoCampo = ui->B_NovoCampo;
  B_NovoCampoItens = ui->B_NovoCampoItens;
  B_ExcluiCampo = ui->B_ExcluiCampo;
  B_Imprimir = ui->B_Imprimir;
  B_Visualizar = ui->B_Visualizar;
  B_Salvar = ui->B_Salvar;
  B_Fechar = ui->B_Fechar;

  // "(texto fixo)" and every column of the pipelines.
  cbCampo->addItem(kTextoFixo);
  for (const QString& c : catalogo_.notaFiscal)
    cbCampo->addItem(edocs::kPipelineNotaFiscal + QLatin1Char('.') + c);
  for (const QString& c : catalogo_.itemNota)
    cbCampo->addItem(edocs::kPipelineItemNota + QLatin1Char('.') + c);
  for (const QString& c : catalogo_.comprovanteRetencao)
    cbCampo->addItem(edocs::kPipelineComprovanteRetencao + QLatin1Char('.') + c);

  connect(B_NovoCampo, &QPushButton::clicked, this,
          [this] { widgets::guarded(this, [this] { B_NovoCampoClick(); }); });
  connect(B_NovoCampoItens, &QPushButton::clicked, this,
          [this] { widgets::guarded(this, [this] { B_NovoCampoItensClick(); }); });
  connect(B_ExcluiCampo, &QPushButton::clicked, this,
          [this] { widgets::guarded(this, [this] { B_ExcluiCampoClick(); }); });
  connect(B_Salvar, &QPushButton::clicked, this,
          [this] { widgets::guarded(this, [this] { B_SalvarClick(); }); });
  connect(B_Imprimir, &QPushButton::clicked, this,
          [this] { widgets::guarded(this, [this] { B_ImprimirClick(); }); });
  connect(B_Visualizar, &QPushButton::clicked, this,
          [this] { widgets::guarded(this, [this] { B_VisualizarClick(); }); });
  connect(B_Fechar, &QPushButton::clicked, this, [this] { close(); });

  // A click on the paper leaves no field selected.
  connect(CenaPagina, &QGraphicsScene::selectionChanged, this, [this] {
    // indice_ is already -1 during a rebuild and selecionando_ is set while selecionarCampo
    // switches boxes, so an empty selection in either case is not taken for a click on the paper.
    if (CenaPagina->selectedItems().isEmpty() && indice_ >= 0 && !selecionando_) {
      indice_ = -1;
      mostrarPropriedades();
    }
  });
  auto campoMudou = [this] {
    // Combos, spin boxes and check boxes also signal when the program sets them. Without this
    // test, filling the controls for a newly selected field would write half-filled values back
    // into it.
    if (!preenchendo_) aplicarPropriedades();
  };
  connect(cbCampo, &QComboBox::currentIndexChanged, this, campoMudou);
  connect(edtTexto, &QLineEdit::textEdited, this, campoMudou);
  connect(edtFormato, &QLineEdit::textEdited, this, campoMudou);
  connect(cbAlinhamento, &QComboBox::currentIndexChanged, this, campoMudou);
  for (QDoubleSpinBox* s : {spX, spY, spLargura, spAltura, spTamanhoFonte})
    connect(s, &QDoubleSpinBox::valueChanged, this, campoMudou);
  for (QCheckBox* c : {ckNegrito, ckQuebraLinha}) connect(c, &QCheckBox::toggled, this, campoMudou);
  auto paginaMudou = [this] {
    if (!preenchendo_) aplicarPaginaEBanda();
  };
  for (QDoubleSpinBox* s : {spLarguraPagina, spAlturaPagina, spTopoItens, spAlturaLinha})
    connect(s, &QDoubleSpinBox::valueChanged, this, paginaMudou);
  connect(spLinhas, &QSpinBox::valueChanged, this, paginaMudou);
  for (QCheckBox* c : {ckBandaItens, ckContinua})
    connect(c, &QCheckBox::toggled, this, paginaMudou);

  // Comes last because it fills the controls and needs their pointers, and because it draws the
  // first scene.
  redesenhar();
}

TF_LayoutNotaFiscalDesigner::~TF_LayoutNotaFiscalDesigner() {
  // The items call back while the scene removes them.
  itens_.clear();
  // Removing a selected box would emit selectionChanged and run its handler in the middle of the
  // destruction.
  CenaPagina->blockSignals(true);
  for (QGraphicsItem* i : CenaPagina->items())
    i->setFlag(QGraphicsItem::ItemSendsGeometryChanges, false);
  // The boxes refer back to this designer and to layout_, so they are deleted here, while the
  // members still exist.
  CenaPagina->clear();
}

// Returns null for a missing band or an index outside the list, so callers can use -1 for "no
// field". The pointer goes into the list's storage: adding or removing a field invalidates it.
CampoLayout* TF_LayoutNotaFiscalDesigner::campo(bool banda, int indice) {
  QList<CampoLayout>* lista =
      banda ? (layout_.itens ? &layout_.itens->campos : nullptr) : &layout_.campos;
  if (!lista || indice < 0 || indice >= lista->size()) return nullptr;
  return &(*lista)[indice];
}

const CampoLayout* TF_LayoutNotaFiscalDesigner::campo(bool banda, int indice) const {
  return const_cast<TF_LayoutNotaFiscalDesigner*>(this)->campo(banda, indice);
}

void TF_LayoutNotaFiscalDesigner::alterar() { alterado_ = true; }

void TF_LayoutNotaFiscalDesigner::redesenhar() {
  // Nothing selected calls back while the scene is rebuilt.
  const bool banda = banda_;
  const int indice = indice_;
  indice_ = -1;
  for (ItemCampoLayout* i : itens_) i->setSelected(false);
  // clear() on the scene deletes the boxes, so the borrowed pointers have to be dropped first.
  itens_.clear();
  CenaPagina->clear();

  auto* papel = CenaPagina->addRect(0, 0, layout_.largura, layout_.altura, QPen(Qt::black, 0),
                                    QBrush(Qt::white));
  // The paper lies at -2, the band rows at -1 and the boxes at the default 0, so a click reaches a
  // box before what lies under it.
  papel->setZValue(-2);
  if (layout_.itens) {
    const edocs::BandaItens& b = *layout_.itens;
    for (int r = 0; r < b.linhas; ++r) {
      // Row r starts at topo + r * alturaLinha: with a top of 60 and a height of 5 the rows lie at
      // 60, 65 and 70. The first one is shaded because the fields are placed there; the others
      // show where they repeat.
      auto* linha = CenaPagina->addRect(0, b.topo + r * b.alturaLinha, layout_.largura,
                                        b.alturaLinha, QPen(QColor(230, 150, 0), 0, Qt::DotLine),
                                        r == 0 ? QBrush(QColor(255, 200, 0, 40)) : QBrush());
      linha->setZValue(-1);
    }
  }
  CenaPagina->setSceneRect(-5, -5, layout_.largura + 10, layout_.altura + 10);
  ajustarZoom();
  for (int i = 0; i < layout_.campos.size(); ++i) {
    itens_ << new ItemCampoLayout(*this, false, i);
    CenaPagina->addItem(itens_.last());
  }
  if (layout_.itens)
    for (int i = 0; i < layout_.itens->campos.size(); ++i) {
      itens_ << new ItemCampoLayout(*this, true, i);
      CenaPagina->addItem(itens_.last());
    }

  // Setting these controls would otherwise call aplicarPaginaEBanda, which would read a
  // half-filled page and start another rebuild.
  preenchendo_ = true;
  spLarguraPagina->setValue(layout_.largura);
  spAlturaPagina->setValue(layout_.altura);
  ckBandaItens->setChecked(layout_.itens.has_value());
  // Without a band the disabled controls show the default values, which become the starting values
  // when the band is ticked.
  const edocs::BandaItens b = layout_.itens.value_or(edocs::BandaItens());
  spTopoItens->setValue(b.topo);
  spAlturaLinha->setValue(b.alturaLinha);
  spLinhas->setValue(b.linhas);
  ckContinua->setChecked(b.continua);
  for (QWidget* w : {static_cast<QWidget*>(spTopoItens), static_cast<QWidget*>(spAlturaLinha),
                     static_cast<QWidget*>(spLinhas), static_cast<QWidget*>(ckContinua),
                     static_cast<QWidget*>(B_NovoCampoItens)})
    w->setEnabled(layout_.itens.has_value());
  preenchendo_ = false;
  // The remembered field is selected again if it still exists. Methods that add a field set banda_
  // and indice_ first, so that this line selects the new one.
  selecionarCampo(banda, campo(banda, indice) ? indice : -1);
}

// Single point where the selection changes, called by a clicked box and by redesenhar. It keeps at
// most one box selected, even when a click with Ctrl adds a second, and an index that does not
// exist means none.
void TF_LayoutNotaFiscalDesigner::selecionarCampo(bool banda, int indice) {
  if (!campo(banda, indice)) indice = -1;
  banda_ = banda;
  indice_ = indice;
  // The old box may be deselected before the new one is selected, which leaves the selection empty
  // for a moment; the flag keeps that from clearing the choice.
  selecionando_ = true;
  for (ItemCampoLayout* i : itens_) {
    const bool este = indice >= 0 && i->banda() == banda && i->indice() == indice;
    // setSelected(true) comes back into this method through itemChange. The nested call finds that
    // box already selected, so the recursion ends there.
    if (i->isSelected() != este) i->setSelected(este);
  }
  selecionando_ = false;
  mostrarPropriedades();
}

void TF_LayoutNotaFiscalDesigner::mostrarPropriedades() {
  const CampoLayout* c = campo(banda_, indice_);
  // Everything below sets controls from the field; the flag stops each change from being applied
  // back to it.
  preenchendo_ = true;
  for (QWidget* w : std::initializer_list<QWidget*>{
           cbCampo, edtTexto, spX, spY, spLargura, spAltura, cbAlinhamento, edtFormato,
           spTamanhoFonte, ckNegrito, ckQuebraLinha, B_ExcluiCampo})
    w->setEnabled(c != nullptr);
  if (c) {
    cbCampo->setCurrentIndex(c->fixo() ? 0 : std::max(0, cbCampo->findText(c->referencia())));
    edtTexto->setText(c->texto);
    // The text can be typed only for a fixed text; a field tied to a column prints its datum.
    edtTexto->setEnabled(c->fixo());
    spX->setValue(c->x);
    spY->setValue(c->y);
    spLargura->setValue(c->largura);
    spAltura->setValue(c->altura);
    // The index is the enum's number, so the order of the combo's entries has to match
    // AlinhamentoCampo.
    cbAlinhamento->setCurrentIndex(int(c->alinhamento));
    edtFormato->setText(c->formato);
    const edocs::FonteLayout& f = c->fonte ? *c->fonte : layout_.fonte;
    spTamanhoFonte->setValue(f.tamanho);
    ckNegrito->setChecked(f.negrito);
    ckQuebraLinha->setChecked(c->quebraLinha);
    lblPosicao->setText(
        QStringLiteral("%1: %2 x %3 mm")
            .arg(c->referencia(), QString::number(c->x, 'f', 1), QString::number(c->y, 'f', 1)));
  } else {
    lblPosicao->clear();
  }
  preenchendo_ = false;
}

void TF_LayoutNotaFiscalDesigner::aplicarPropriedades() {
  CampoLayout* c = campo(banda_, indice_);
  if (!c) return;
  // Clearing the pipeline and the column makes the field a fixed text. The other branch clears the
  // text, so a field does not keep both.
  if (cbCampo->currentIndex() <= 0) {
    c->pipeline.clear();
    c->campo.clear();
    c->texto = edtTexto->text();
  } else {
    const QString ref = cbCampo->currentText();
    // The split is at the first dot, so a pipeline name must not contain one; the column is all
    // that follows.
    const int ponto = ref.indexOf(QLatin1Char('.'));
    c->pipeline = ref.left(ponto);
    c->campo = ref.mid(ponto + 1);
    c->texto.clear();
  }
  edtTexto->setEnabled(c->fixo());
  c->largura = spLargura->value();
  c->altura = spAltura->value();
  c->x = spX->value();
  c->y = spY->value();
  // A combo without a current entry gives -1, which the clamp turns into 0, the first alignment.
  c->alinhamento = AlinhamentoCampo(std::clamp(cbAlinhamento->currentIndex(), 0, 2));
  c->formato = edtFormato->text().trimmed();
  // Starts from the font in effect, so the family and italics, which have no control here, are
  // kept.
  edocs::FonteLayout f = c->fonte ? *c->fonte : layout_.fonte;
  f.tamanho = spTamanhoFonte->value();
  f.negrito = ckNegrito->isChecked();
  // A font equal to the layout's is not stored on the field, which then goes on following the
  // layout's font. A size or weight that differs gives the field a font of its own.
  if (f == layout_.fonte)
    c->fonte.reset();
  else
    c->fonte = f;
  c->quebraLinha = ckQuebraLinha->isChecked();
  alterar();
  for (ItemCampoLayout* i : itens_)
    if (i->banda() == banda_ && i->indice() == indice_) i->atualizar();
  mostrarPropriedades();
}

void TF_LayoutNotaFiscalDesigner::aplicarPaginaEBanda() {
  layout_.largura = spLarguraPagina->value();
  layout_.altura = spAlturaPagina->value();
  if (ckBandaItens->isChecked()) {
    // Starting from the existing band keeps its fields while the four values are replaced.
    edocs::BandaItens b = layout_.itens.value_or(edocs::BandaItens());
    b.topo = spTopoItens->value();
    b.alturaLinha = spAlturaLinha->value();
    b.linhas = spLinhas->value();
    b.continua = ckContinua->isChecked();
    layout_.itens = b;
  } else {
    // Dropping the band drops its fields too; ticking the box again starts a band from the
    // defaults.
    layout_.itens.reset();
    if (banda_) indice_ = -1;
  }
  alterar();
  // Called after all the controls have been read, since it fills them again from layout_.
  redesenhar();
}

void TF_LayoutNotaFiscalDesigner::moverCampo(bool banda, int indice, QPointF p) {
  for (ItemCampoLayout* i : itens_)
    if (i->banda() == banda && i->indice() == indice) {
      // setPos goes through itemChange just as a mouse drag does, so the new position is also
      // stored and marks the layout as changed.
      i->setPos(i->area().topLeft() + p);  // kept in its area, in half-millimetre steps
      return;
    }
}

QRectF TF_LayoutNotaFiscalDesigner::caixaNaCena(bool banda, int indice) const {
  for (const ItemCampoLayout* i : itens_)
    if (i->banda() == banda && i->indice() == indice) return QRectF(i->pos(), i->rect().size());
  // An empty rectangle means that no box has this band and index.
  return {};
}

void TF_LayoutNotaFiscalDesigner::campoArrastado(ItemCampoLayout* item) {
  CampoLayout* c = campo(item->banda(), item->indice());
  if (!c) return;
  const QPointF p = item->pos() - item->area().topLeft();
  // A box put back where it was does not count as a change, so closing does not ask to save for
  // it.
  if (c->x == p.x() && c->y == p.y()) return;
  c->x = p.x();
  c->y = p.y();
  alterar();
  // The controls show the selected field only; moving another box leaves them as they are.
  if (item->banda() == banda_ && item->indice() == indice_) mostrarPropriedades();
}

void TF_LayoutNotaFiscalDesigner::B_NovoCampoClick() {
  CampoLayout c;
  c.texto = QStringLiteral("Texto");
  c.x = 5;
  c.y = 5;
  // The box is cut to the room left from x: on a 180 mm page it is 30 mm wide, on a 20 mm page 15.
  c.largura = std::min(30.0, layout_.largura - c.x);
  c.altura = std::min(5.0, layout_.altura - c.y);
  layout_.campos << c;
  alterar();
  // redesenhar takes the selection from these two, so they have to point to the new field before
  // the call.
  banda_ = false;
  indice_ = int(layout_.campos.size()) - 1;
  redesenhar();
}

void TF_LayoutNotaFiscalDesigner::B_NovoCampoItensClick() {
  if (!layout_.itens) return;
  CampoLayout c;
  c.pipeline = edocs::kPipelineItemNota;
  // Takes DESCRICAO when the catalogue has it, otherwise the first column listed.
  c.campo = catalogo_.itemNota.contains(QStringLiteral("DESCRICAO")) ? QStringLiteral("DESCRICAO")
                                                                     : catalogo_.itemNota.value(0);
  c.largura = std::min(30.0, layout_.largura);
  // The full height of the row, so the text, drawn centred vertically, sits in the middle of the
  // line.
  c.altura = layout_.itens->alturaLinha;
  layout_.itens->campos << c;
  alterar();
  banda_ = true;
  indice_ = int(layout_.itens->campos.size()) - 1;
  redesenhar();
}

void TF_LayoutNotaFiscalDesigner::B_ExcluiCampoClick() {
  QList<CampoLayout>* lista =
      banda_ ? (layout_.itens ? &layout_.itens->campos : nullptr) : &layout_.campos;
  if (!lista || indice_ < 0 || indice_ >= lista->size()) return;
  // The later fields move down by one: after removing index 1 of three, the former 2 becomes 1.
  // The boxes still hold the old indexes until redesenhar makes new ones.
  lista->removeAt(indice_);
  indice_ = -1;
  alterar();
  redesenhar();
}

bool TF_LayoutNotaFiscalDesigner::B_SalvarClick() {
  // What is saved is what printing will read back: a layout it would refuse is not
  // stored.
  const QByteArray documento = edocs::gravarLayout(layout_);
  try {
    edocs::lerLayout(documento, catalogo_);
  } catch (const edocs::ErroLayout& e) {
    widgets::Dialogs::error(e.mensagem());
    return false;
  }
  if (aoSalvar) aoSalvar(documento);
  // Cleared only after the callback has returned, so if it throws, the layout still counts as
  // changed and closing asks again.
  alterado_ = false;
  return true;
}

void TF_LayoutNotaFiscalDesigner::B_ImprimirClick() {
  try {
    // Prints the edits as they stand, saved or not, after the same write and read that a save goes
    // through. Nothing is stored and alterado_ stays as it is.
    const edocs::LayoutNotaFiscal l = edocs::lerLayout(edocs::gravarLayout(layout_), catalogo_);
    if (aoImprimir) aoImprimir(l);
  } catch (const edocs::ErroLayout& e) {
    widgets::Dialogs::error(e.mensagem());
  }
}

void TF_LayoutNotaFiscalDesigner::B_VisualizarClick() {
  try {
    // As with the test print, the preview receives the reread layout, so it shows what a saved
    // document would give.
    const edocs::LayoutNotaFiscal l = edocs::lerLayout(edocs::gravarLayout(layout_), catalogo_);
    if (aoVisualizar) aoVisualizar(l);
  } catch (const edocs::ErroLayout& e) {
    widgets::Dialogs::error(e.mensagem());
  }
}

void TF_LayoutNotaFiscalDesigner::DesignerClose() {
  if (alterado_) {
    switch (widgets::Dialogs::message(widgets::MsgIcon::Confirmation, QString(),
                                      QStringLiteral("Deseja salvar as alterações?"),
                                      widgets::MsgButtons::YesNoCancel)) {
      case widgets::MsgResult::Yes:
        // A refused save keeps the designer open, with the changes still in memory.
        if (!B_SalvarClick()) return;
        break;
      case widgets::MsgResult::No:
        break;
      // Cancel, or closing the question, returns to the designer.
      default:
        return;
    }
  }
  // Set before the dialog is dismissed, so that a close event raised on the way out passes through
  // instead of asking a second time.
  fechando_ = true;
  QDialog::reject();
}

// Esc and closeEvent both arrive here, so every way out asks about unsaved changes. Once fechando_
// is set, the call goes straight to the base class.
void TF_LayoutNotaFiscalDesigner::reject() {
  if (fechando_) {
    QDialog::reject();
    return;
  }
  widgets::guarded(this, [this] { DesignerClose(); });
}

void TF_LayoutNotaFiscalDesigner::resizeEvent(QResizeEvent* e) {
  QDialog::resizeEvent(e);
  // The zoom depends on the size of the view, so it is worked out again after each resize.
  // showEvent does the same, since the constructor ran before the view had its final size.
  ajustarZoom();
}

void TF_LayoutNotaFiscalDesigner::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  ajustarZoom();
}

// The whole form in the view.
void TF_LayoutNotaFiscalDesigner::ajustarZoom() {
  // Leaves 3 mm around the page: a 180 mm form is fitted as 186 mm. This lies within the 5 mm
  // margin of the scene rectangle set in redesenhar.
  ViewPagina->fitInView(QRectF(-3, -3, layout_.largura + 6, layout_.altura + 6),
                        Qt::KeepAspectRatio);
}

void TF_LayoutNotaFiscalDesigner::closeEvent(QCloseEvent* e) {
  if (!fechando_) {
    // The event is refused first because the user may still cancel. If the answer allows closing,
    // DesignerClose dismisses the dialog itself.
    e->ignore();
    reject();
    return;
  }
  QDialog::closeEvent(e);
}
