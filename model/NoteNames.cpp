/*
 * Defines the name lists declared in the header. Each list is one string literal of names
 * separated by zeros. The literal's own closing zero, after the last explicit one, forms the empty
 * name that ends the list. A name's place in its list is the code it stands for.
 */
#include "model/NoteNames.h"

// Code 0 is Whole and code 6 is Sixtyfourth.
const char DurationNames[] = "Whole\0"
                             "Half\0"
                             "Quarter\0"
                             "Eighth\0"
                             "Sixteenth\0"
                             "Thirtysecond\0"
                             "Sixtyfourth\0";
const char StemDirectionNames[] = "Default\0"
                                  "Up\0"
                                  "Down\0";
const char GroupStateNames[] = "Not Present\0"
                               "First\0"
                               "Middle\0"
                               "End\0";
const char LyricSettingNames[] = "Default\0"
                                 "Always\0"
                                 "Never\0";
// The names are listed in code order, 0 to 4; code 5 has no entry.
const char AccidentalNames[] = "#\0"
                               "b\0"
                               "nat\0"
                               "X\0"
                               "bb\0";
const char TieDirectionNames[] = "Upward Tie\0"
                                 "Downward Tie\0";
const char DirectionSettingNames[] = "Default\0"
                                     "Upward\0"
                                     "Downward\0";
// The name at place n belongs to attribute bit n, so TieOut is bit 3 and ChordMember is bit 5.
// Reserved10 and Reserved11 hold bits 10 and 11 so that DoubleDotted stays at bit 12.
const char NoteAttributeNames[] = "Accent\0"
                                  "Dotted\0"
                                  "Staccato\0"
                                  "TieOut\0"
                                  "TieIn\0"
                                  "ChordMember\0"
                                  "RestChordMember\0"
                                  "SlurOut\0"
                                  "SlurIn\0"
                                  "Tenuto\0"
                                  "Reserved10\0"
                                  "Reserved11\0"
                                  "DoubleDotted\0"
                                  "Grace\0"
                                  "TieDirectionSet\0"
                                  "SlurDirectionSet\0";
// Letter 0 is A, matching LetterSemitones below, where A counts from 0.
const char NoteLetterNames[] = "A\0"
                               "B\0"
                               "C\0"
                               "D\0"
                               "E\0"
                               "F\0"
                               "G\0";
