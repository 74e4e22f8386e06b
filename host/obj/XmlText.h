// Text in the SVG and HTML documents orvane-sim writes (the chart, the door
// sheets): & < > " as entities.
#ifndef ORVANE_OBJ_XMLTEXT_H
#define ORVANE_OBJ_XMLTEXT_H

#include <string>

namespace orvane_obj {

std::string xmlText(const std::string& text);

}  // namespace orvane_obj

#endif  // ORVANE_OBJ_XMLTEXT_H
