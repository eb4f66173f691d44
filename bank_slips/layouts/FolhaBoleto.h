#pragma once

// What a slip prints, band by band, once its form has been filled for a title: the
// texts of every box as the fill leaves them, so that drawing the slip decides nothing.
// The names follow the form's components (copy 1's name; the other copies carry the
// same boxes).

#include <QString>
#include <QStringList>

namespace boletos {

// The four slip forms.
enum class Formulario {
  TBoleto,             // the general form
  TBoleto021,          // bank 021
  TBoleto104,          // bank 104
  TBoletoSemRegistro,  // bank 399 without registered collection
};

QString nomeFormulario(Formulario f);

// The bank-logo families of the forms (Logotipos.h draws them).
enum class Logo {
  Nenhum,
  Santander,
  ABC,
  Original,
  HSBC,  // the unnamed images of bank 399
  Real,
  Sicredi,
  Itau,
  Voiter,
  Daycoval,
  Fibra,
  Sicoob,
  Pine,
  QI,
  Industrial,
  UY3,
  Banestes,
  Caixa,
};

// The bank-name area: a logo over the name label.
struct AreaBanco {
  Logo logo = Logo::Nenhum;
  QString txtNomeBanco;  // empty when the logo takes its place
  double pontos = 10;    // the label's font size
};

// Where the beneficiary's name goes, in form units (1/96 inch) from the band's corner.
struct PosicaoCedente {
  double nomeTop = 0, nomeLeft = 0, cabecalhoTop = 0, enderecoTop = 0;
};

// One band of the slip: copies 1 to 3 use every box, the delivery band a subset.
struct ViaBoleto {
  bool impressa = true;  // the band is enabled
  AreaBanco banco;
  QString txtCodigoBanco;
  // Copy 1: the typeable line with "Recibo Pagador" above it, or the fixed caption.
  QString txtLinhaDigitavel;
  QString txtLinhaDigitavel4;  // the second typeable line of the bank-104 copy 3
  QString lblReciboPagador;
  bool lblReciboSacado = false;  // the fixed caption of copy 1 shows

  QString lblLocalPagamento, txtLocalPagamento;
  double pontosLocalPagamento = 8;
  QString txtDataVencimento;
  QString txtNomeCedente, txtEnderecoCedente;  // an empty address is hidden
  PosicaoCedente posicaoCedente;
  QString txtAgenciaCodigoCedente;
  QString txtDataDocumento, txtNumeroDocumento, txtEspecieDocumento, txtAceite,
      txtDataProcessamento, txtNossoNumero;
  QString txtUsoBanco, txtCIP, txtCarteira, txtEspecieMoeda, txtQuantidadeMoeda, txtValorMoeda;
  QString txtValorDocumento;
  QString txtValorDescontoAbatimento, txtValorDescontoAbatimentoB, txtValorMoraMulta,
      txtValorMoraMultaB, txtValorCobrado;
  // Headings the fill may empty (bank 341 without registered collection).
  QString lblOutrasDeducoes, lblOutrosAcrescimos;
  QString lblInstrucoes;
  QStringList txtInstrucoes;
  QString txtSacadoNome, txtSacadoCPFCGC, txtSacadoRuaNumeroComplemento,
      txtSacadoCEPBairroCidadeEstado;
  QString lblSacadoAvalista, txtSacadoAvalistaNome, txtSacadoAvalistaCPFCGC;
  QString txtCodigoBaixa;
  // Bank 021: "CHAVE ASBACE: " and the key; shown only on that form.
  QString txtChaveASBACE;
  // The unregistered form: the installment and the beneficiary's two address lines.
  QString txtParcela, txtCedenteRuaNumeroComplementoBairro, txtCedenteCEPEstado;
  // Copy 3: the 44 digits of the bar code.
  QString codigoBarras;
};

struct FolhaBoleto {
  Formulario formulario = Formulario::TBoleto;
  QString titulo;  // the report's title, which names the print job
  ViaBoleto entrega, via1, via2, via3;
};

}  // namespace boletos
