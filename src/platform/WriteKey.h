#pragma once
// The books' guard, apart from the connection's header so that what may name the key is
// decided by this small header alone.

namespace zcgl {

class Connection;

// The key to a guarded write, made by its constructor alone: only its makers name it. The
// books' write (WriteBooks) makes the books' key, the data file's own schema and the rows set
// up around the program (the setup tool, tests' and benches' fixtures) the schema's. No member
// function makes one, since an explicit instantiation may name any member, private or not;
// its reach is fixed once made, and its copy is its own, so it is never made from bytes
// (bit_cast, a struct of the same layout).
class WriteKey {
public:
    WriteKey(const WriteKey& other) noexcept : reach_(other.reach_) {}
    WriteKey& operator=(const WriteKey&) = delete;

private:
    enum class Reach { Books, Schema };
    explicit WriteKey(Reach reach) noexcept : reach_(reach) {}
    const Reach reach_;
    friend class GuardedWrite;
    friend class BooksWriteKey;       // common: WriteBooks
    friend class DataFileSchemaKey;   // shell: the data file's own schema
    friend class BooksSetUp;          // the setup tool
};

// Held while a guarded write runs on a connection: outside one the connection refuses every
// change of a books table (BooksTables), its statement failing with a fault of the program and
// its transaction never committed. Writes to a books table of an attached database are refused
// always. The books' shape changes only through the schema's key: no table, view, index,
// trigger or temporary object named as a table of the books or of those that govern them
// (IsBooksShape), on one, or naming one in its text (a trigger), and no ALTER but a column
// added (AddColumn), of a books table inside a write of the books.
class GuardedWrite {
public:
    GuardedWrite(Connection& conn, WriteKey key);
    ~GuardedWrite();
    GuardedWrite(const GuardedWrite&) = delete;
    GuardedWrite& operator=(const GuardedWrite&) = delete;

private:
    Connection& conn_;
    bool schema_;
};

}  // namespace zcgl
