#pragma once

// A fake cargo insurer on 127.0.0.1, over the fake peer of the tests (FakeManager:
// requests recorded as they arrived): it speaks the insurer's SOAP service (the
// operation averbaCTe20) and answers by the mode it is set to. A registration answers
// with the CT-e's number, series and issuer read from the XML sent (its access key) and a
// protocol of its own; a cancellation (the XML sent is a cancellation event) too.

#include <atomic>
#include <string>

#include "tests/support/FakeManager.h"

namespace fake {

enum class ModoSeguradora {
  Averbado,  // <AVERBADO> with a protocol
  Teste,     // <TESTE> with a protocol (the insurer's test environment)
  Erro,      // <ERRO> code 105 with its detail
  Erro001,   // <ERRO> code 001 (registered before) with the earlier protocol
  Falha,     // a SOAP fault (status 500)
  Html,      // an HTML page (status 200)
  Truncado,  // an envelope cut in the middle
  Lento,     // answers after 3 seconds
};

struct SeguradoraFalsa {
  std::atomic<ModoSeguradora> modo{ModoSeguradora::Averbado};
  std::atomic<int> protocolos{0};
};

// Teaches `f` the insurer's service, answering by `s.modo` (which the test may change).
void simularSeguradora(FakeManager& f, SeguradoraFalsa& s);

// The value of an argument of the SOAP request (its text, entities decoded).
std::string argumentoSoap(const std::string& corpo, const std::string& nome);

}  // namespace fake
