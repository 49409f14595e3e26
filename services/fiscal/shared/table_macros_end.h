#undef SOAP_CLASS
#undef SOAP_PROP
#undef SOAP_OP
#undef SOAP_PARAM
#undef SOAP_END
#undef SOAP_ENUM
#undef SOAP_ARRAY
