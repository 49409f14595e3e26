// X-macros that turn the lines of a contract table (*.def) into TContractRow and TArrayRow
// initialisers. Include, then include the tables inside an array initialiser, then
// soap_table_macros_end.h.
#define SOAP_CLASS(cls, xml, ns, elem, exml) {'C', #cls, #xml, ns, #elem, #exml, "", 0},
#define SOAP_CLASS_EXT(cls, xml, ns, elem, exml, base) {'C', #cls, #xml, ns, #elem, #exml, #base, 0},
#define SOAP_PROP(name, type, flags) {'P', #name, #type, nullptr, nullptr, nullptr, "", flags},
#define SOAP_PROP_ITEMS(name, type, flags, item) {'P', #name, #type, nullptr, nullptr, nullptr, #item, flags},
#define SOAP_OP(name, result) {'O', #name, #result, nullptr, nullptr, nullptr, "", 0},
#define SOAP_PARAM(name, type, nullable) {'A', #name, #type, nullptr, nullptr, nullptr, "", nullable},
#define SOAP_END() {'E', nullptr, nullptr, nullptr, nullptr, nullptr, "", 0},
#define SOAP_ARRAY(name, xml, ns, elem) {#name, #xml, ns, #elem},
#define SOAP_REG_CLASS(name) {'C', #name},
#define SOAP_REG_ELEMENT(name) {'E', #name},
#define SOAP_REG_INFO(name) {'I', #name},
