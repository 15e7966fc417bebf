// A maker's name pasted together in digraphs.
%:include "platform/WriteKey.h"

%:define JOINED(a, b) a %:%: b

namespace zcgl <%
class JOINED(DataFile, SchemaKey) <%
public:
    static WriteKey Make() <% return WriteKey(WriteKey::Reach::Schema); %>
%>;
%>  // namespace zcgl
