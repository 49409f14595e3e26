// The SOAP runtime on a small schema of its own: registries, contracts, the XML writer and
// reader and the request/answer path of a client.
#include <deque>

#include "platform/soap/client.h"

using namespace soap;

namespace {

// Three namespaces so that a mix-up shows in the XML: operations and their parameters use the
// first, contract members the second, and the elements of the int array the third.
constexpr const char* kSvc = "http://svc.test/";
constexpr const char* kData = "http://data.test/2004/07/Loja";
constexpr const char* kArr = "http://arr.test/2003/10/Serialization/Arrays";

// A hand-built schema: Item2 (element class Item), Order2 holding items, a decimal, a date, an
// enumeration and an int array; Fixed2 has members without the optional flag.
struct Schema {
  // Deques, not vectors: the schema keeps pointers to elements while more are added, and
  // emplace_back on a deque leaves references to existing elements valid. The pointers also tie a
  // Schema to its own storage, so it is not meant to be copied.
  std::deque<TTypeInfo> types;
  std::deque<TClassInfo> classes;
  TClassInfo *item, *itemEl, *order, *fixed;
  TTypeInfo *color, *items, *ints;
  TInterfaceInfo intf;
  TInvokableClassRegistry inv;
  TRemotableTypeRegistry reg;

  // Describes one XML type with two classes: the complexType class, which holds the members, and
  // an element class that has none of its own and points to it as Parent. Both share one type
  // descriptor whose Class is the complexType class, so a value read by declared type becomes
  // Item2, not Item. Returns the complexType class; elOut receives the other when asked for.
  TClassInfo* Pair(const char* name, const char* el, std::vector<TPropInfo> props, TClassInfo** elOut = nullptr) {
    TClassInfo& c = classes.emplace_back();
    c.Name = name;
    c.Props = std::move(props);
    TTypeInfo& t = types.emplace_back();
    t.Name = name;
    t.Kind = TypeKind::Class;
    t.Class = &c;
    c.Type = &t;
    TClassInfo& e = classes.emplace_back();
    e.Name = el;
    e.Parent = &c;
    e.Type = &t;
    if (elOut) *elOut = &e;
    return &c;
  }

  Schema() {
    color = &types.emplace_back();
    color->Name = "Cor";
    color->Kind = TypeKind::Enum;
    // The position in this list is the ordinal: Azul 0, Verde 1, A_Pagar 2. Requests below pass
    // TEnumValue{1} and expect Verde.
    color->EnumNames = {"Azul", "Verde", "A_Pagar"};
    item = Pair("Item2", "Item", {{"Codigo", &TypeInteger(), 1}, {"Nome", &TypeString(), 5}}, &itemEl);
    items = &types.emplace_back();
    items->Name = "ArrayOfItem";
    items->Kind = TypeKind::Array;
    items->ElemType = item->Type;
    ints = &types.emplace_back();
    ints->Name = "ArrayOfint";
    ints->Kind = TypeKind::Array;
    ints->ElemType = &TypeInteger();
    order = Pair("Order2", "Order",
                 {{"Cor", color, 5},
                  {"Data", &TypeDateTime(), 1},
                  {"Itens", items, 5},
                  {"Numeros", ints, 5},
                  {"Obs", &TypeString(), 5},
                  {"Principal", item->Type, 5},
                  {"Protocolo", &TypeInt64(), 1},
                  {"Urgente", &TypeBoolean(), 1},
                  {"Valor", &TypeDecimal(), 1}});
    fixed = Pair("Fixed2", "Fixed", {{"Ref", &TypeString(), 4}, {"Modo", &TypeInteger(), 0}});
    // Item2 goes in before itemEl further down because both answer to the XML name Item and the
    // earlier entry wins the lookup by name.
    reg.RegisterXSClass(*item, kData, "Item2", "Item");
    reg.RegisterXSClass(*order, kData, "Order2", "Order");
    reg.RegisterExternalPropName(*order, "Itens", "[ArrayItemName=\"Item\"]");
    // The option names the item element, while its namespace follows the registration of the array
    // type: ints is registered under kArr, so an item is written as int in that namespace, whereas
    // Itens gets Item in kData.
    reg.RegisterExternalPropName(*order, "Numeros", "[ArrayItemName=\"int\"]");
    reg.RegisterXSClass(*fixed, kData, "Fixed2", "Fixed");
    reg.RegisterXSClass(*itemEl, kData, "Item");
    reg.RegisterXSClass(*order, kData, "Order2", "Order");  // again: ignored
    reg.RegisterXSInfo(*color, kData, "Cor");
    reg.RegisterXSInfo(*items, kData, "ArrayOfItem");
    reg.RegisterXSInfo(*ints, kArr, "ArrayOfint");

    intf.Name = "ILoja";
    intf.Methods = {{"Enviar", {{"pedido", order->Type}, {"quantidade", &TypeInteger()}, {"cor", color}}, order->Type},
                    {"Listar", {}, order->Type}};
    inv.RegisterInterface(intf, kSvc, "utf-8", "", "");
    inv.RegisterDefaultSOAPAction(intf, std::string(kSvc) + "ILoja/%operationName%");
    inv.RegisterInvokeOptions(intf, TIntfInvokeOption::ioDocument);
    for (const char* m : {"Enviar", "Listar"}) {
      // The result is described twice: ReturnName gives the element to look for in the answer, and
      // the parameter registered under the same name at the end of the loop carries its options.
      inv.RegisterMethodInfo(intf, m, "", MakeOptions({{"ReturnName", std::string(m) + "Result"}}), 5);
      if (std::string(m) == "Enviar") {
        // The parameter element itself stays in the service namespace; only the members inside
        // pedido appear in kData. No entry is made for quantidade, which shows that a parameter
        // without registration is still written.
        inv.RegisterParamInfo(intf, m, "pedido", "", MakeOptions({{"Namespace", kData}}), 4);
        inv.RegisterParamInfo(intf, m, "cor", "", MakeOptions({{"Namespace", kData}}), 0);
      }
      inv.RegisterParamInfo(intf, m, std::string(m) + "Result", "", MakeOptions({{"Namespace", kData}}), 4);
    }
  }
};

// The caller owns the new object until it moves it into a contract or an array. Both members are
// assigned, so both are stored and reach the XML.
std::unique_ptr<TRemotable> NewItem(const Schema& s, int code, const std::string& name) {
  auto it = NewRemotable(*s.item);
  it->Set("Codigo", code);
  it->Set("Nome", name);
  return it;
}

}  // namespace

TEST(SoapOptions, BuildAndReadOptionStrings) {
  EXPECT_EQ(MakeOptions({{"ReturnName", "AdicionarCargaResult"}}), "[ReturnName=\"AdicionarCargaResult\"]");
  std::string both = MakeOptions({{"Namespace", "http://x/"}, {"ArrayItemName", "PostagemCorreios"}});
  EXPECT_EQ(both, "[Namespace=\"http://x/\", ArrayItemName=\"PostagemCorreios\"]");
  EXPECT_EQ(OptionValue(both, "ArrayItemName"), "PostagemCorreios");
  EXPECT_EQ(OptionValue(both, "Namespace"), "http://x/");
  // A key that is absent, or an empty option string, yields an empty value and not an error.
  EXPECT_EQ(OptionValue(both, "ReturnName"), "");
  EXPECT_EQ(OptionValue("", "Namespace"), "");
  // The whole string is checked, not just the part up to the wanted key. In order: no brackets, no
  // quotes, no space after the comma, no closing quote. The third is refused although its
  // Namespace pair is well formed.
  for (const char* bad : {"Namespace=\"x\"", "[Namespace=x]", "[Namespace=\"x\",ArrayItemName=\"y\"]", "[Namespace=\"x"})
    EXPECT_THROW(OptionValue(bad, "Namespace"), ESOAPError) << bad;
}

TEST(SoapInvokableRegistry, InterfaceMethodAndParameterRules) {
  Schema s;
  auto e = s.inv.GetInterface(s.intf);
  ASSERT_TRUE(e);
  // These flags were not passed to RegisterInvokeOptions: the namespace and the default action set
  // them when they were registered. Only ioDocument was asked for.
  EXPECT_TRUE(e->Has(TIntfInvokeOption::ioHasNamespace));
  EXPECT_TRUE(e->Has(TIntfInvokeOption::ioHasDefaultSOAPAction));
  EXPECT_TRUE(e->Has(TIntfInvokeOption::ioDocument));
  EXPECT_FALSE(e->Has(TIntfInvokeOption::ioSOAP12));

  // A second interface registration changes nothing.
  s.inv.RegisterInterface(s.intf, "http://other/", "iso-8859-1", "doc", "X");
  // Fetched again so that the checks read the registry after the second registration, and by a
  // lower-case name to show that case does not matter.
  e = s.inv.GetInterface("iloja");
  EXPECT_EQ(e->Namespace, kSvc);
  EXPECT_EQ(e->WSDLEncoding, "utf-8");
  EXPECT_EQ(s.inv.InterfaceCount(), 1u);

  // Methods match without regard to case; parameter re-registration adds flags, replaces options.
  const TMethodEntry* m = e->FindMethod("ENVIAR");
  ASSERT_TRUE(m);
  EXPECT_EQ(m->ReturnName(), "EnviarResult");
  EXPECT_EQ(m->Flags, 5);
  // The flags start at 0 from the fixture and accumulate: 0 | 1 | 4 = 5. The options do not: the
  // n3 string takes the place of n2. The operation name is matched in either case, so both calls
  // reach the same entry.
  s.inv.RegisterParamInfo(s.intf, "enviar", "cor", "", "[Namespace=\"http://n2/\"]", 1);
  s.inv.RegisterParamInfo(s.intf, "Enviar", "cor", "", "[Namespace=\"http://n3/\"]", 4);
  e = s.inv.GetInterface(s.intf);
  const TParamEntry* p = e->FindMethod("Enviar")->FindParam("cor");
  EXPECT_EQ(p->Flags, 5);
  EXPECT_EQ(OptionValue(p->Options, "Namespace"), "http://n3/");
  // A parameter for an unknown operation creates the operation entry.
  s.inv.RegisterParamInfo(s.intf, "Novo", "x", "", "", 4);
  EXPECT_TRUE(s.inv.GetInterface(s.intf)->FindMethod("Novo"));

  // The action: the pattern with the name in place of the marker; without a pattern, ns#name.
  EXPECT_EQ(s.inv.GetActionURIOfMethod(s.intf, "Listar"), "http://svc.test/ILoja/Listar");
  // This interface has no action pattern and declares no methods. The action is still formed from
  // the namespace and the name given.
  TInterfaceInfo plain{"IPlain", "", {}};
  s.inv.RegisterInterface(plain, "urn:plain", "utf-8", "", "");
  EXPECT_EQ(s.inv.GetActionURIOfMethod(plain, "Go"), "urn:plain#Go");
}

TEST(SoapTypeRegistry, FirstRegistrationWinsAndLookups) {
  Schema s;
  // Order2 was registered twice: one entry.
  auto classes = s.reg.Classes();
  EXPECT_EQ(std::count_if(classes.begin(), classes.end(), [&](const TClassEntry& c) { return c.Class == s.order; }), 1);
  // The complexType class comes first, so the XML name yields it rather than the element class.
  EXPECT_EQ(s.reg.URIToClass(kData, "Item"), s.item);
  // The namespace is part of the key: the same local name under another URI finds nothing.
  EXPECT_EQ(s.reg.URIToClass(kArr, "Item"), nullptr);
  std::string uri, xml;
  ASSERT_TRUE(s.reg.ClassToURI(*s.itemEl, uri, xml));
  EXPECT_EQ(xml, "Item");
  ASSERT_TRUE(s.reg.InfoToURI(*s.ints, uri, xml));
  EXPECT_EQ(uri, kArr);
  // Types are compared by address, so the registry must hand back the descriptor it was given and
  // not a copy.
  EXPECT_EQ(s.reg.URIToType(kData, "Cor"), s.color);
  // An external name for a class not registered is ignored.
  TClassInfo stray{"Stray2", nullptr, {}, nullptr};
  // Two names remain, Itens and Numeros, both registered by the fixture.
  s.reg.RegisterExternalPropName(stray, "X", "[ArrayItemName=\"Y\"]");
  EXPECT_EQ(s.reg.PropNames().size(), 2u);
  EXPECT_EQ(s.reg.GetExternalPropName(*s.order, "Itens"), "[ArrayItemName=\"Item\"]");
}

TEST(SoapRemotable, SpecifiedFlagsAndOwnership) {
  Schema s;
  auto o = NewRemotable(*s.order);
  // A fresh Order2 has no stored member, so it would be written empty, while Fixed2 reports its
  // members as stored before they are assigned. For Order2, being stored depends on assignment and
  // not on value, which is why an empty string and false count below.
  for (const auto& p : s.order->Properties()) EXPECT_FALSE(o->IsStored(p.Name)) << p.Name;
  auto f = NewRemotable(*s.fixed);
  EXPECT_TRUE(f->IsStored("Ref"));
  EXPECT_TRUE(f->IsStored("Modo"));

  o->Set("Obs", "");  // an empty string still goes out
  EXPECT_TRUE(o->IsStored("Obs"));
  o->Set("Urgente", false);
  EXPECT_TRUE(o->IsStored("Urgente"));

  // A second object leaves the first to the caller; the contract frees only the second.
  TSOAPValue first = o->Set("Principal", NewItem(s, 1, "a"));
  EXPECT_TRUE(first.IsEmpty());
  // Set hands back the value it replaces, together with its ownership. The first call returned an
  // empty value as nothing was there; this one returns item 1, which is freed when back goes out
  // of scope.
  TSOAPValue back = o->Set("Principal", NewItem(s, 2, "b"));
  ASSERT_TRUE(std::holds_alternative<std::unique_ptr<TRemotable>>(back.V));
  EXPECT_EQ(std::get<std::unique_ptr<TRemotable>>(back.V)->AsInteger("Codigo"), 1);
  EXPECT_EQ(o->Object("Principal")->AsInteger("Codigo"), 2);

  TSOAPArray arr;
  arr.push_back(NewItem(s, 3, "c"));
  arr.push_back(NewItem(s, 4, "d"));
  o->Set("Itens", std::move(arr));
  // The trailing zero survives, so the decimal keeps its digits as written and does not reduce
  // them to 12.5.
  o->Set("Valor", std::make_unique<TXSDecimal>("12.50"));
  EXPECT_EQ(o->Decimal("Valor")->DecimalString(), "12.50");
  o->Set("Protocolo", 7);  // an Integer widens to Int64
  EXPECT_EQ(o->AsInt64("Protocolo"), 7);
  o->SetEnum("Cor", "A_Pagar");
  EXPECT_EQ(o->AsEnum("Cor"), "A_Pagar");

  // Values of the wrong type are refused; the leak checker sees the rest freed with `o`.
  EXPECT_THROW(o->Set("Obs", 3), ESOAPError);
  // Fixed2 is unrelated to Item2, so it is refused where the element class, whose Parent is Item2,
  // is accepted further down. The next two lines cover a name outside the enumeration and a member
  // the class does not have.
  EXPECT_THROW(o->Set("Principal", NewRemotable(*s.fixed)), ESOAPError);
  EXPECT_THROW(o->SetEnum("Cor", "Roxo"), ESOAPError);
  EXPECT_THROW(o->Set("Nada", 1), ESOAPError);
  // An element class instance may stand where its complexType class is declared.
  EXPECT_NO_THROW(o->Set("Principal", NewRemotable(*s.itemEl)));
}

TEST(SoapValues, DecimalAndDateTimeForms) {
  EXPECT_EQ(TXSDecimal("-0.001").DecimalString(), "-0.001");
  for (const char* bad : {"", "1,5", "1e5", "abc", "1.2.3", "-"}) EXPECT_THROW(TXSDecimal{bad}, ESOAPError) << bad;

  // A fraction comes back as three digits (.5 becomes .500) and whole seconds get none. The zone
  // is kept as written, not converted. The last case is day zero of the Delphi date scale, which
  // must come back as a date and not as a blank.
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"2024-03-05T14:30:00", "2024-03-05T14:30:00"},
      {"2024-03-05T14:30:00.5", "2024-03-05T14:30:00.500"},
      {"2024-03-05T14:30:00Z", "2024-03-05T14:30:00Z"},
      {"2024-03-05T14:30:00-03:00", "2024-03-05T14:30:00-03:00"},
      {"1899-12-30T00:00:00", "1899-12-30T00:00:00"},
  };
  for (const auto& c : cases) {
    TXSDateTime d;
    d.XSToNative(c.in);
    EXPECT_EQ(d.NativeToXS(), c.out) << c.in;
  }
  // A day the month lacks, a date without a time, a space in place of the T, and a zone that is
  // not written as hours and minutes.
  for (const char* bad : {"2024-02-30T00:00:00", "2024-03-05", "2024-03-05 14:30:00", "2024-03-05T14:30:00+3"}) {
    TXSDateTime d;
    EXPECT_THROW(d.XSToNative(bad), ESOAPError) << bad;
  }
}

// 24:00:00 ends the day written: it is the next day's midnight. Zones reach 14 hours either way.
TEST(SoapValues, DateTimeEndOfDayAndZoneLimits) {
  // The day rolls over in the zone written, so -03:00 stays. February ends by leap year:
  // 2024-02-28 goes to the 29th, 2023-02-28 to March 1st. The 1899 and 1800 rows carry a day at
  // and below the zero of the date scale. A fraction of .0001 is refused although it is under a
  // millisecond, so it must be tested before rounding. 9999-12-31 has no next day within
  // four-digit years.
  struct Case {
    const char* in;
    const char* out;  // nullptr: refused
  } cases[] = {
      {"2026-12-31T24:00:00", "2027-01-01T00:00:00"},
      {"2024-02-28T24:00:00Z", "2024-02-29T00:00:00Z"},
      {"2023-02-28T24:00:00-03:00", "2023-03-01T00:00:00-03:00"},
      {"2026-06-30T24:00:00.000", "2026-07-01T00:00:00"},
      {"1899-12-29T24:00:00", "1899-12-30T00:00:00"},
      {"1800-01-01T24:00:00", "1800-01-02T00:00:00"},
      {"2026-12-31T24:00:01", nullptr},
      {"2026-12-31T24:01:00", nullptr},
      {"2026-12-31T24:00:00.5", nullptr},
      {"2026-12-31T24:00:00.0001", nullptr},
      {"2026-12-31T25:00:00", nullptr},
      {"9999-12-31T24:00:00", nullptr},
      {"2024-03-05T14:30:00+14:00", "2024-03-05T14:30:00+14:00"},
      {"2024-03-05T14:30:00-14:00", "2024-03-05T14:30:00-14:00"},
      {"2024-03-05T14:30:00+13:59", "2024-03-05T14:30:00+13:59"},
      {"2024-03-05T14:30:00-00:00", "2024-03-05T14:30:00Z"},
      {"2024-03-05T14:30:00+14:01", nullptr},
      {"2024-03-05T14:30:00-14:30", nullptr},
      {"2024-03-05T14:30:00+15:00", nullptr},
      {"2024-03-05T14:30:00-99:00", nullptr},
      {"2024-03-05T14:30:00+05:60", nullptr},
  };
  for (const auto& c : cases) {
    TXSDateTime d;
    // A refused input has no text to compare, so the loop moves on.
    if (!c.out) {
      EXPECT_THROW(d.XSToNative(c.in), ESOAPError) << c.in;
      continue;
    }
    EXPECT_NO_THROW(d.XSToNative(c.in)) << c.in;
    EXPECT_EQ(d.NativeToXS(), c.out) << c.in;
  }
}

TEST(SoapSerializer, RoundTripHonoursSpecifiedNilArraysAndEnums) {
  Schema s;
  TSOAPSerializer ser(s.reg);
  auto o = NewRemotable(*s.order);
  // Obs is assigned first yet comes out after Numeros: the XML follows the order of the class's
  // members, not the order of the calls.
  o->Set("Obs", "a < b & \"c\" ação");
  o->SetEnum("Cor", "Verde");
  TSOAPArray arr;
  arr.push_back(NewItem(s, 1, "x"));
  arr.push_back(TSOAPValue());  // an empty slot travels nil-marked
  o->Set("Itens", std::move(arr));
  TSOAPArray nums;
  nums.push_back(5);
  nums.push_back(-2);
  o->Set("Numeros", std::move(nums));
  // Assigned without an object is not the same as unassigned: Principal goes out marked nil, while
  // Urgente, which is not set here, is left out altogether.
  o->Set("Principal", std::unique_ptr<TRemotable>());  // assigned without an object: nil
  // Beyond the 32-bit maximum of 2147483647, so it has to travel as 64 bits.
  o->Set("Protocolo", int64_t{3000000000});
  // Twenty significant digits, more than a double can hold, so any detour through floating point
  // would change the text.
  o->Set("Valor", std::make_unique<TXSDecimal>("123456789012345678.99"));
  auto dt = std::make_unique<TXSDateTime>();
  dt->XSToNative("2024-01-31T08:05:09");
  o->Set("Data", std::move(dt));

  XmlNode root;
  root.Name = "pedido";
  ser.WriteObject(root, *o);
  // Only the xsi prefix is given. The other namespaces are numbered q1, q2 in the order they are
  // first met and declared on the root element.
  std::string xml = WriteXml(root, {{XSINamespace, "xsi"}});
  // Declaration order, only stored members, nil where nillable, items by their item name.
  EXPECT_EQ(xml,
            "<?xml version=\"1.0\" encoding=\"utf-8\"?><pedido xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
            "xmlns:q1=\"http://data.test/2004/07/Loja\" xmlns:q2=\"http://arr.test/2003/10/Serialization/Arrays\">"
            "<q1:Cor>Verde</q1:Cor><q1:Data>2024-01-31T08:05:09</q1:Data>"
            "<q1:Itens><q1:Item><q1:Codigo>1</q1:Codigo><q1:Nome>x</q1:Nome></q1:Item><q1:Item xsi:nil=\"true\"/></q1:Itens>"
            "<q1:Numeros><q2:int>5</q2:int><q2:int>-2</q2:int></q1:Numeros>"
            "<q1:Obs>a &lt; b &amp; \"c\" ação</q1:Obs><q1:Principal xsi:nil=\"true\"/>"
            "<q1:Protocolo>3000000000</q1:Protocolo><q1:Valor>123456789012345678.99</q1:Valor></pedido>");

  // The class to read into is passed in, so the root element's name, pedido, plays no part in
  // choosing it.
  auto doc = ParseXml(xml);
  auto back = ser.ReadObject(*doc, *s.order);
  EXPECT_EQ(back->AsEnum("Cor"), "Verde");
  EXPECT_EQ(back->AsString("Obs"), "a < b & \"c\" ação");
  ASSERT_EQ(back->Array("Itens").size(), 2u);
  EXPECT_EQ(std::get<std::unique_ptr<TRemotable>>(back->Array("Itens")[0].V)->AsString("Nome"), "x");
  EXPECT_TRUE(back->Array("Itens")[1].IsEmpty());
  EXPECT_EQ(std::get<int32_t>(back->Array("Numeros")[1].V), -2);
  // The nil mark survives the trip as a stored member with a null object, so writing this copy
  // again would mark it nil again.
  EXPECT_TRUE(back->IsStored("Principal"));
  EXPECT_EQ(back->Object("Principal"), nullptr);
  EXPECT_EQ(back->AsInt64("Protocolo"), 3000000000);
  EXPECT_EQ(back->Decimal("Valor")->DecimalString(), "123456789012345678.99");
  EXPECT_EQ(back->DateTime("Data")->NativeToXS(), "2024-01-31T08:05:09");
  EXPECT_FALSE(back->IsStored("Urgente"));
}

TEST(SoapSerializer, BadValuesInAnAnswerAreRefused) {
  Schema s;
  TSOAPSerializer ser(s.reg);
  // Most of these elements have no namespace and are still matched to members by local name. Were
  // they skipped as unknown, nothing would throw. The last value overflows 32 bits inside a nested
  // object, so a failure there reaches the caller.
  const char* bad[] = {
      "<o xmlns:d='http://data.test/2004/07/Loja'><d:Cor>Roxo</d:Cor></o>",
      "<o><Protocolo>12x</Protocolo></o>",
      "<o><Urgente>yes</Urgente></o>",
      "<o><Valor>1,5</Valor></o>",
      "<o><Data>ontem</Data></o>",
      "<o><Principal><Codigo>99999999999</Codigo></Principal></o>",
  };
  for (const char* xml : bad) {
    auto doc = ParseXml(xml);
    EXPECT_THROW(ser.ReadObject(*doc, *s.order), ESOAPError) << xml;
  }
  // Unknown members are skipped.
  auto doc = ParseXml("<o><Novo>1</Novo><Obs>ok</Obs></o>");
  EXPECT_EQ(ser.ReadObject(*doc, *s.order)->AsString("Obs"), "ok");
}

TEST(SoapXml, ParserRefusesMalformedInput) {
  // These include an attribute without quotes, an unknown entity, a prefix with no declaration, a
  // second root, an entity defined in a DOCTYPE, and a reference to character 0, which XML does
  // not allow.
  for (const char* bad : {"", "<a>", "<a></b>", "<a x=1/>", "<a>&bogus;</a>", "<p:a/>", "<a/><b/>",
                          "<!DOCTYPE a [<!ENTITY e 'x'>]><a>&e;</a>", "<a>&#0;</a>"})
    EXPECT_THROW(ParseXml(bad), ESOAPError) << bad;
  // A byte order mark and a comment before the root are skipped. CDATA is taken literally while
  // references in the attribute are decoded: &#x41;&amp; gives A&. The attribute is looked up by
  // namespace URI, not prefix, and b inherits the default namespace from its parent.
  auto n = ParseXml("\xEF\xBB\xBF<?xml version='1.0'?><!-- c --><a xmlns='urn:x' xmlns:p='urn:p' p:k='&#x41;&amp;'>"
                    "<![CDATA[<raw>]]><b/></a>");
  EXPECT_EQ(n->NS, "urn:x");
  EXPECT_EQ(n->Text, "<raw>");
  EXPECT_EQ(n->Attr("urn:p", "k")->Value, "A&");
  EXPECT_EQ(n->Child("b")->NS, "urn:x");
}

TEST(SoapClient, RequestEnvelopeActionAndAnswer) {
  Schema s;
  std::string sentAction;
  // The transport is a plain function from action and envelope to answer text, so no network is
  // involved. It captures sentAction by reference, which is why that string is declared before the
  // client.
  TSOAPClient client(
      s.intf,
      [&](const std::string& action, const std::string&) {
        sentAction = action;
        return std::string(
            "<s:Envelope xmlns:s='http://schemas.xmlsoap.org/soap/envelope/'><s:Body>"
            "<EnviarResponse xmlns='http://svc.test/'><EnviarResult xmlns:a='http://data.test/2004/07/Loja'>"
            "<a:Obs>feito</a:Obs><a:Itens><a:Qualquer><a:Codigo>9</a:Codigo></a:Qualquer></a:Itens></EnviarResult>"
            "</EnviarResponse></s:Body></s:Envelope>");
      },
      s.inv, s.reg);
  auto pedido = NewRemotable(*s.order);
  pedido->Set("Obs", "x");
  std::vector<TSOAPValue> args;
  args.push_back(std::move(pedido));
  args.push_back(3);
  args.push_back(TEnumValue{1});
  // The operation is found whatever its case, and the declared spelling, Enviar, goes into the
  // action and the envelope. The arguments are passed again to Invoke below, so building a request
  // must leave them intact.
  TSOAPRequest r = client.BuildRequest("enviar", args);
  EXPECT_EQ(r.SOAPAction, "http://svc.test/ILoja/Enviar");
  EXPECT_EQ(r.Envelope,
            "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\" "
            "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
            "xmlns:q1=\"http://svc.test/\" xmlns:q2=\"http://data.test/2004/07/Loja\"><soap:Body><q1:Enviar>"
            "<q1:pedido><q2:Obs>x</q2:Obs></q1:pedido><q1:quantidade>3</q1:quantidade><q1:cor>Verde</q1:cor></q1:Enviar>"
            "</soap:Body></soap:Envelope>");

  TSOAPValue result = client.Invoke("Enviar", args);
  EXPECT_EQ(sentAction, "http://svc.test/ILoja/Enviar");
  auto& obj = std::get<std::unique_ptr<TRemotable>>(result.V);
  EXPECT_EQ(obj->AsString("Obs"), "feito");
  // The item class follows from the declared type, whatever the item element is called.
  EXPECT_EQ(std::get<std::unique_ptr<TRemotable>>(obj->Array("Itens")[0].V)->ClassInfo().Name, "Item2");

  // A missing object argument of a nillable parameter is nil-marked; wrong arguments refused.
  std::vector<TSOAPValue> nilArgs;
  // Arguments go by position, so the slot for pedido has to be present even when it holds nothing.
  nilArgs.emplace_back();
  nilArgs.push_back(0);
  nilArgs.push_back(TEnumValue{0});
  EXPECT_NE(client.BuildRequest("Enviar", nilArgs).Envelope.find("<q1:pedido xsi:nil=\"true\"/>"), std::string::npos);
  // No arguments for an operation of three parameters. The next line names an operation the
  // interface lacks, and the last case puts text where an object is declared.
  EXPECT_THROW(client.BuildRequest("Enviar", {}), ESOAPError);
  EXPECT_THROW(client.BuildRequest("Sumir", {}), ESOAPError);
  std::vector<TSOAPValue> wrong;
  wrong.push_back("texto");
  wrong.push_back(0);
  wrong.push_back(TEnumValue{0});
  EXPECT_THROW(client.BuildRequest("Enviar", wrong), ESOAPError);
}

TEST(SoapClient, FaultsAndForeignAnswers) {
  Schema s;
  // Without a transport the client can still parse answers; only Invoke needs one, as checked
  // further down.
  TSOAPClient client(s.intf, nullptr, s.inv, s.reg);
  const std::string fault =
      "<s:Envelope xmlns:s='http://schemas.xmlsoap.org/soap/envelope/'><s:Body><s:Fault>"
      "<faultcode>s:Client</faultcode><faultstring>Protocolo inválido</faultstring></s:Fault></s:Body></s:Envelope>";
  // A fault arrives as its own exception type: faultstring becomes the message, and faultcode is
  // kept as sent, prefix included.
  try {
    client.ParseResponse("Listar", fault);
    FAIL();
  } catch (const ESOAPFault& f) {
    EXPECT_EQ(f.Message(), "Protocolo inválido");
    EXPECT_EQ(f.FaultCode(), "s:Client");
  }
  // The local name alone is not enough: this Envelope is outside the SOAP namespace. The next
  // answer has a proper envelope, but its body holds neither a fault nor ListarResponse.
  EXPECT_THROW(client.ParseResponse("Listar", "<Envelope/>"), ESOAPError);
  EXPECT_THROW(client.ParseResponse(
                   "Listar", "<s:Envelope xmlns:s='http://schemas.xmlsoap.org/soap/envelope/'><s:Body><Outro/></s:Body></s:Envelope>"),
               ESOAPError);
  EXPECT_THROW(client.Invoke("Listar", {}), ESOAPError);  // no transport
  // An answer without the result element yields no value.
  EXPECT_TRUE(client
                  .ParseResponse("Listar",
                                 "<s:Envelope xmlns:s='http://schemas.xmlsoap.org/soap/envelope/'><s:Body>"
                                 "<ListarResponse xmlns='http://svc.test/'/></s:Body></s:Envelope>")
                  .IsEmpty());
}

TEST(SoapClient, AnswerWithoutMethodInfoReadsOperationResultFirst) {
  // A fresh pair of registries with no RegisterMethodInfo call, so no ReturnName tells the client
  // which element holds the result and it falls back on conventional names.
  TInterfaceInfo intf{"IListagem", "", {{"Obter", {{"chave", &TypeString()}}, &TypeString()}}};
  TInvokableClassRegistry inv;
  TRemotableTypeRegistry reg;
  inv.RegisterInterface(intf, kSvc, "utf-8", "", "");
  inv.RegisterInvokeOptions(intf, TIntfInvokeOption::ioDocument);
  TSOAPClient client(intf, nullptr, inv, reg);
  // The second case puts Result ahead of ObterResult and still expects nota, so the choice goes by
  // name and not by place in the document. An element with another name gives no value and no
  // error.
  struct Case {
    std::string Inner;
    std::string Expected;  // empty: no value
  } cases[] = {
      {"<ObterResult>nota</ObterResult>", "nota"},
      {"<Result>r</Result><ObterResult>nota</ObterResult>", "nota"},
      {"<Result>r</Result>", "r"},
      {"<Return>x</Return>", "x"},
      {"<Outro>x</Outro>", ""},
  };
  for (const Case& c : cases) {
    TSOAPValue v = client.ParseResponse(
        "Obter", "<s:Envelope xmlns:s='http://schemas.xmlsoap.org/soap/envelope/'><s:Body><ObterResponse xmlns='" +
                     std::string(kSvc) + "'>" + c.Inner + "</ObterResponse></s:Body></s:Envelope>");
    if (c.Expected.empty()) {
      EXPECT_TRUE(v.IsEmpty()) << c.Inner;
    } else {
      ASSERT_TRUE(std::holds_alternative<std::string>(v.V)) << c.Inner;
      EXPECT_EQ(std::get<std::string>(v.V), c.Expected) << c.Inner;
    }
  }
}

TEST(SoapSerializer, ByteStreamTravelsAsBase64) {
  Schema s;
  TSOAPSerializer ser(s.reg);
  // The lengths cover each kind of ending: one byte left over gives two characters and ==, two
  // give three and =, three give none. Four bytes split into 3 + 1, so FF 00 10 becomes /wAQ and
  // 80 becomes gA==.
  struct Case {
    TBytes Bytes;
    std::string Text;
  } cases[] = {
      {{}, ""},
      {{'M'}, "TQ=="},
      {{'M', 'a'}, "TWE="},
      {{'M', 'a', 'n'}, "TWFu"},
      {{0xFF, 0x00, 0x10, 0x80}, "/wAQgA=="},
  };
  for (const Case& c : cases) {
    XmlNode root;
    // An empty byte array still produces its element, with empty text, as the single child
    // expected next shows.
    ser.WriteValue(root, kSvc, "StreamBody", TypeBytes(), c.Bytes, 0);
    ASSERT_EQ(root.Children.size(), 1u);
    EXPECT_EQ(root.Children[0]->Text, c.Text);
    EXPECT_EQ(std::get<TBytes>(ser.ReadValue(*root.Children[0], TypeBytes()).V), c.Bytes) << c.Text;
  }
  // Line-wrapped text reads; a nil element is no bytes.
  EXPECT_EQ(std::get<TBytes>(ser.ReadValue(*ParseXml("<b>TW\n Fu</b>"), TypeBytes()).V), (TBytes{'M', 'a', 'n'}));
  auto nil = ParseXml("<b xmlns:i='http://www.w3.org/2001/XMLSchema-instance' i:nil='true'/>");
  EXPECT_TRUE(std::get<TBytes>(ser.ReadValue(*nil, TypeBytes()).V).empty());
  // In order: padding missing, a lone character that holds too few bits for a byte, data after the
  // padding, a character outside the alphabet, and padding after a complete group.
  for (const char* bad : {"<b>TQ</b>", "<b>T===</b>", "<b>TQ==TQ==</b>", "<b>T@==</b>", "<b>TWFu=</b>"})
    EXPECT_THROW(ser.ReadValue(*ParseXml(bad), TypeBytes()), ESOAPError) << bad;
  // Text is not a byte stream.
  EXPECT_FALSE(ValueFits(TypeBytes(), TSOAPValue("TWFu")));
  EXPECT_EQ(BuiltinType("TByteDynArray"), &TypeBytes());
}

// A service that answers in ISO-8859-1 (as the insurance registration service is registered)
// is read in that encoding; prefixes are the answer's own, whatever they are called.
TEST(SoapClient, AnswerInItsDeclaredEncoding) {
  Schema s;
  TSOAPClient client(s.intf, nullptr, s.inv, s.reg);
  // The literal is split after \xed because a hex escape takes in every hex digit that follows,
  // and "da" would become part of it. The prefix r is bound anew on EnviarResult, which puts that
  // element itself in the data namespace, and it is still found as the result.
  const std::string latin1 =
      "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"
      "<env:Envelope xmlns:env='http://schemas.xmlsoap.org/soap/envelope/'><env:Body>"
      "<r:EnviarResponse xmlns:r='http://svc.test/'><r:EnviarResult xmlns:r='http://data.test/2004/07/Loja'>"
      "<r:Obs>Emiss\xe3o conclu\xed" "da, a\xe7\xe3o n\xba 3</r:Obs></r:EnviarResult></r:EnviarResponse></env:Body>"
      "</env:Envelope>";
  TSOAPValue v = client.ParseResponse("Enviar", latin1);
  EXPECT_EQ(std::get<std::unique_ptr<TRemotable>>(v.V)->AsString("Obs"), "Emissão concluída, ação nº 3");
  // Latin-1 bytes in an answer that declares nothing are not UTF-8: refused, not garbled.
  std::string undeclared = latin1.substr(latin1.find("?>") + 2);
  // With the declaration cut off, UTF-8 is the default, and \xe3 followed by a plain "o" is not a
  // valid sequence.
  EXPECT_THROW(client.ParseResponse("Enviar", undeclared), ESOAPError);
}

// Text XML 1.0 cannot carry is refused before anything is sent; any other text goes out as
// characters, escaped where XML needs it.
TEST(SoapXml, WriterRefusesTextXmlCannotCarry) {
  // A byte that cannot occur in UTF-8, a control character XML 1.0 excludes, and a lead byte with
  // nothing after it. Each is tried as element text and as an attribute value, so both paths must
  // check.
  for (const std::string& bad : {std::string("a\xff" "b"), std::string("a\x01" "b"), std::string("\xc3")}) {
    XmlNode n;
    n.Name = "x";
    n.Text = bad;
    EXPECT_THROW(WriteXml(n, {}), ESOAPError);
    XmlNode a;
    a.Name = "x";
    a.SetAttr("urn:a", "k", bad);
    EXPECT_THROW(WriteXml(a, {}), ESOAPError);
  }
  XmlNode n;
  n.Name = "x";
  // The carriage return must be written as &#13; because an XML parser turns a raw CR LF into a
  // single LF, and the text would come back shorter. Quotes are escaped in the attribute, where
  // they would end the value, but not in the text.
  n.Text = "ação\r\n\t<&>\"'";
  n.SetAttr("urn:a", "k", "ação\"<&");
  EXPECT_EQ(WriteXml(n, {}), "<?xml version=\"1.0\" encoding=\"utf-8\"?><x xmlns:q1=\"urn:a\" q1:k=\"ação&quot;&lt;&amp;\">"
                             "ação&#13;\n\t&lt;&amp;&gt;\"'</x>");
  EXPECT_EQ(ParseXml(WriteXml(n, {}))->Text, "ação\r\n\t<&>\"'");
}
