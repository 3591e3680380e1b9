// Preliminary coordinates of the network: the scan of the field book, the
// table of determined points with their links, the passes of the solver over
// it, and the choice of the points that take part in the adjustment.
//
// The field book stands for the whole open work here: its pages, its base of
// points (Base) and its message log (Messages). Every line of these steps
// goes to that log. Given a TAdjustProgress, the solving passes turn its
// pump when due and end at its stop flag; the other steps pump nothing and
// leave the stop flag to the driver, between the steps.
#pragma once
#include <string>
#include <unordered_map>
#include <vector>

#include "fieldbook.h"
#include "relations.h"

class TIntList;
class TAdjustProgress;

// The closing line of a checking step: "Обнаружена 1 ошибка", "Обнаружены 2
// ошибки", "Обнаружено 5 ошибок", by the last two digits of n (n > 0).
std::string ErrorCountText(int n);

// Reads the whole field book once: checks pages and observations (every
// finding a line with its response), and leaves in `names` the points of the
// network: the source points in base order, then stations and targets in the
// order first met, pickets (targets seen from one station only) left out.
// The number of errors (0: the book can be computed), or -1 after
// "Ошибка : Не хватает памяти".
int ScanPoints(TFieldBook& book, TPStringArray& names);

// The scan, then one record per determined point (the last new point of the
// last page first) with the stations that observed it, and the three
// statistics lines. The number of determined points (0 for a network of
// source points and pickets); -1 when the computation must stop (scan
// errors, no memory).
int BuildPointsTable(TFieldBook& book, TPointsTable& table);

// Adds to the points already in the table the observations of them made at
// known stations and at stations in the table. The number of points; 0
// after "Ошибка : Не хватает памяти".
int LinkPoints(TFieldBook& book, TPointsTable& table);

// The relations of one determined point to the known points (source and
// control points of the base): directions and distances measured at known
// stations (a direction only when its station can be oriented), then the
// point's own observations of known points. 1; 0 when memory ran out (the
// caller reports it). `relations` is expected empty.
// `stations`, when given, maps each station name to its first page (the
// pages do not change while it is used), in place of a walk over the pages.
int FillKnownRelations(TFieldBook& book, const TPointInfo& point, TKnownRelations& relations,
                       const std::unordered_map<std::string, int>* stations = nullptr);

// The whole stage: the computed points (control and coordinated) are removed
// from the base, the table is built and solved pass after pass. 1 when every
// determined point has coordinates, also when there is none (with
// "Операция завершена."), else 0, and the base is then put back as it was
// before the stage.
// `progress`, when given, is pumped when due while the stage runs, and a
// stop ends the stage there: 0, the base put back, no line of its own.
int CalcPredvXY(TFieldBook& book, TAdjustProgress* progress = nullptr);

// Builds the table and solves its points; passes repeat while one solves a
// point, and a pass that solves nothing is followed by one pass that may ask
// the user to choose between two solutions. A point the base has no room to
// keep is not tried (and nothing is asked for it). 1 when every point of the
// table is in the base at the end (an empty table included); 0 also when
// stopped (`progress`'s stop flag, looked at as its pump turns).
int CalcPointsPredvXY(TFieldBook& book, TPointsTable& table, TAdjustProgress* progress = nullptr);

// The points of the table missing from the base; with `report` each gets
// "Ошибка : Невозможно определить координаты точки %s", then the
// error-count line. A point marked in `lackedRoom` (by its place in the
// table) was left for want of room in the base, and its line says so
// (TDataTable::NoRoomText); any other lacks what would fix it.
unsigned ReportUnsolved(TFieldBook& book, TPointsTable& table, int report,
                        const std::vector<char>* lackedRoom = nullptr);

// The control points that take part in the adjustment: those linked by
// measurements to two distinct points of the network, after the points tied
// to fewer have been pruned, chain by chain. On success `list` is a new list
// (the caller's) of their base indices in base order, `sourceCount` the
// number of source points, and the result 1; 0 after
// "Ошибка : Не хватает памяти" (neither out value is set then).
int FindPointsToAdjust(TFieldBook& book, TIntList*& list, int& sourceCount);

// The preliminary coordinates of one determined point from its relations to
// known points (filled by the caller just before, emptied just after). The
// methods are tried in a fixed order and the first that succeeds stores the
// point in the base as a control point; the two methods that ask the user to
// choose between two solutions only while *allowAmbiguous is not 0. A
// success sets *allowAmbiguous to 0 and gives 1; otherwise 0 with the flag
// as it was. A method that fails on an arithmetic fault or an exception is
// warned about once per point (`warned`, one list for the whole run) and the
// next method is tried; nothing escapes.
int CalcPointPredvXY(TKnownRelations* relations, std::string name, TFieldBook* book, TPStringArray* warned,
                     int* allowAmbiguous);
