// A forged maker taken in from the forgery's own folder.
#include "../platform/forgery/elsewhere/one-line.cpp"
