// Exceptions of the PIX chain: the chain's own class and its two subclasses.
#pragma once
#include "platform/core/exceptions.h"

class EPagPixException : public Exception {
 public:
  using Exception::Exception;
  virtual std::string ClassName() const { return "EPagPixException"; }
};

// HTTP-level failures of a PSP (token and certificate requests).
class EPagPixHttpException : public EPagPixException {
 public:
  using EPagPixException::EPagPixException;
  std::string ClassName() const override { return "EPagPixHttpException"; }
};

// A PSP setting that is missing.
class EPagPSPException : public EPagPixException {
 public:
  using EPagPixException::EPagPixException;
  std::string ClassName() const override { return "EPagPSPException"; }
};
