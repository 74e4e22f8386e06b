// The door pictures' moments: picture.

#include "ScenarioParser.h"
#include "ScenarioRunner.h"
#include "Verbs.h"

namespace orvane_sim {

namespace {

bool parsePicture(P& p, const Tokens& t, Command& c) {
    if (t.size() > 1) c.text = t[1].text;
    return p.noMore(t, 2);
}

bool runPicture(ScenarioRunner& r, const Command& c) {
    r.observe();
    r.preview().picture(r.nowMicros(), c.text);
    r.echo(c.source);
    return true;
}

}  // namespace

const Verb kPictureVerb = {"picture", "[LABEL | \"TEXT\"]",
    "a moment for the door sheets of --pictures, labelled: with picture lines the sheets show the doors at them "
    "instead of closed, half-way and open",
    Verb::Kind::Plain, parsePicture, runPicture};

}  // namespace orvane_sim
