// The caller's side of a service: builds the request envelope of an operation from the
// registrations (SOAP 1.1, document/literal, UTF-8) and reads the answer back. The HTTP leg is
// a seam: a caller hands in a transport that posts the envelope with its SOAPAction and returns
// the answer's body; without one, BuildRequest and ParseResponse still work.
// Only document style is offered: every service of this library registers ioDocument.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/soap/serializer.h"

namespace soap {

// A fault answered by the service (faultcode and faultstring).
class ESOAPFault : public ESOAPError {
 public:
  ESOAPFault(std::string code, std::string message) : ESOAPError(std::move(message)), code_(std::move(code)) {}
  const std::string& FaultCode() const { return code_; }

 private:
  std::string code_;
};

struct TSOAPRequest {
  std::string SOAPAction;
  std::string Envelope;
};

// Posts an envelope with its action to the service's address and returns the answer.
using TSOAPTransport = std::function<std::string(const std::string& soapAction, const std::string& envelope)>;

class TSOAPClient {
 public:
  TSOAPClient(const TInterfaceInfo& intf, TSOAPTransport transport = nullptr,
              const TInvokableClassRegistry& inv = InvRegistry(), const TRemotableTypeRegistry& types = RemClassRegistry());

  // Arguments in parameter order; the caller keeps its request objects. A nil argument (no
  // value) is written nil-marked where the parameter is nillable. Raises ESOAPError for an
  // unknown operation, a wrong argument count, a value that does not fit its parameter, or a
  // nil argument of a parameter that is neither nillable nor optional.
  TSOAPRequest BuildRequest(const std::string& method, const std::vector<TSOAPValue>& args) const;
  // The returned value of an answer (no value when the answer omits it). Without method info
  // the result is "<operation>Result", else "Result", else "Return". Raises ESOAPFault for
  // a fault and ESOAPError for an answer that is not a response of the operation.
  TSOAPValue ParseResponse(const std::string& method, const std::string& answer) const;
  // BuildRequest, the transport, ParseResponse. Raises ESOAPError without a transport.
  TSOAPValue Invoke(const std::string& method, const std::vector<TSOAPValue>& args) const;

 private:
  const TInterfaceInfo& intf_;
  TSOAPTransport transport_;
  const TInvokableClassRegistry& inv_;
  TSOAPSerializer ser_;
};

}  // namespace soap
