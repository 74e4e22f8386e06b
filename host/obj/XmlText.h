// Text in the XML and HTML documents orvane-sim writes (the chart, the door
// sheets, the JUnit report): & < > " as entities, a carriage return as one
// (so that a parser keeps it), and every byte XML 1.0 cannot hold (no valid
// UTF-8, or a control character but tab, line feed and carriage return)
// written out as \xHH, so that every parser reads the document.
#ifndef ORVANE_OBJ_XMLTEXT_H
#define ORVANE_OBJ_XMLTEXT_H

#include <string>

namespace orvane_obj {

std::string xmlText(const std::string& text);

}  // namespace orvane_obj

#endif  // ORVANE_OBJ_XMLTEXT_H
