// Field and box views that keep their state in memory: what the checks see of an
// editor, without a window (tests and rules that run apart from the controls).
#pragma once

#include "invoices/windows/RegrasTributarias.h"

namespace regras {

// A field holding its value and control state; `escritas` counts the values
// written through defineValor.
class CampoMemoria : public VistaCampo {
 public:
  CampoMemoria() = default;
  explicit CampoMemoria(const QVariant& v) : valor_(v) {}

  QVariant valor() const override { return valor_; }
  void defineValor(const QVariant& v) override {
    valor_ = v;
    ++escritas;
  }
  bool somenteLeitura() const override { return somenteLeitura_; }
  void defineSomenteLeitura(bool s) override { somenteLeitura_ = s; }
  bool habilitado() const override { return habilitado_; }
  void defineHabilitado(bool h) override { habilitado_ = h; }
  CorCampo cor() const override { return cor_; }
  void defineCor(CorCampo c) override { cor_ = c; }

  int escritas = 0;

 private:
  QVariant valor_;
  bool somenteLeitura_ = false;
  bool habilitado_ = true;
  CorCampo cor_ = CorCampo::Janela;
};

// A box holding its mark and enabled state.
class CaixaMemoria : public VistaCaixa {
 public:
  CaixaMemoria() = default;
  explicit CaixaMemoria(bool m) : marcada_(m) {}

  bool marcada() const override { return marcada_; }
  void defineMarcada(bool m) override { marcada_ = m; }
  bool habilitada() const override { return habilitada_; }
  void defineHabilitada(bool h) override { habilitada_ = h; }

 private:
  bool marcada_ = false;
  bool habilitada_ = true;
};

}  // namespace regras
