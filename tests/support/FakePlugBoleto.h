#pragma once

// A fake bank-slip registration service (PlugBoleto) on 127.0.0.1, over the fake peer of
// the tests (FakeManager: requests recorded as they arrived, answers from a script).

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "tests/support/FakeManager.h"

namespace fake {

// What the fake service keeps: the slips it registered (integration id -> situation) and
// the print batches (protocol -> ids). Tests may read it and change a situation.
struct EstadoPlugBoleto {
  std::mutex mutex;
  std::map<std::string, std::string> situacoes;
  std::map<std::string, std::vector<std::string>> lotes;
  int proximoId = 1;
  int proximoProtocolo = 1;
  // The ids it gives: "<prefixoId><n>" (digits only when the prefix is empty).
  std::string prefixoId = "PB";
  // The situation of a newly registered slip when a consultation reads it.
  std::string situacaoInicial = "EMITIDO";
};

// Answers as a service that accepts every title whose CedenteContaNumero is not empty
// (without it: status 400): a registration answers its id in "_dados._sucesso"; a
// consultation lists the known ids of its query with their situations ("[]" when it
// knows none); a print request answers a new protocol; the download of a protocol answers
// a one-page PDF naming its slips.
std::shared_ptr<EstadoPlugBoleto> simularPlugBoleto(FakeManager& f);

// The PDF the fake serves for a batch of ids.
std::string pdfPlugBoleto(const std::vector<std::string>& ids);

}  // namespace fake
