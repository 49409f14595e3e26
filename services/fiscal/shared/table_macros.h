// Expands the contract tables (.def files, format in services/README.md) into rows of
// fiscal::TContractRow, TEnumRow and TArrayRow. Include right before the tables; undo with
// table_macros_end.h.
#define SOAP_CLASS(cls, xml, ns, elem, exml) {'C', #cls, #xml, ns, #elem, #exml, 0},
#define SOAP_PROP(name, type, flags) {'P', #name, #type, nullptr, nullptr, nullptr, flags},
#define SOAP_OP(name, result) {'O', #name, #result, nullptr, nullptr, nullptr, 0},
#define SOAP_PARAM(name, type, nullable) {'A', #name, #type, nullptr, nullptr, nullptr, nullable},
#define SOAP_END() {'E', nullptr, nullptr, nullptr, nullptr, nullptr, 0},
#define SOAP_ENUM(name, xml, ns, values) {#name, #xml, ns, values},
#define SOAP_ARRAY(name, xml, ns, elem) {#name, #xml, ns, #elem},
