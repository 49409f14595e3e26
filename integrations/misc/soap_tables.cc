/*
 * Holds the namespace settings shared by the integration clients, as one mutable object, and
 * parses compact method signatures into interface descriptions.
 */
#include "integrations/misc/soap_tables.h"

#include <sstream>

namespace integrations {

using namespace soap;

TIntegrationNamespaces& IntegrationNamespaces() {
  static TIntegrationNamespaces n;
  return n;
}

TInterfaceInfo StringInterface(std::string name, std::string guid, std::initializer_list<const char*> methods) {
  TInterfaceInfo intf;
  intf.Name = std::move(name);
  intf.GUID = std::move(guid);
  for (std::string m : methods) {
    bool noResult = !m.empty() && m.back() == '!';
    if (noResult) m.pop_back();
    // "xml(xml codigoEmpresa senha)" has its parenthesis at 3 and the closing one at 27, so the 23
    // characters between them split at blanks into three string parameters.
    size_t open = m.find('(');
    TMethodDecl d{m.substr(0, open), {}, noResult ? nullptr : &TypeString()};
    std::istringstream in(m.substr(open + 1, m.find(')') - open - 1));
    for (std::string p; in >> p;) d.Params.push_back(TParamDecl{p, &TypeString()});
    intf.Methods.push_back(std::move(d));
  }
  return intf;
}

}  // namespace integrations
